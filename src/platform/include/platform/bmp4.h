// Writing 640 x 480 16-colour bitmaps: headers, palette and row packing.
#pragma once

#include <cstdint>
#include <cstdio>

namespace platform {

constexpr int kBmpWidth = 640;
constexpr int kBmpHeight = 480;
constexpr int kBmpRowBytes = kBmpWidth / 2; // two pixels a byte, no fill bytes
constexpr int kBmpHeaderBytes = 14 + 40 + 64;
constexpr uint32_t kBmpFileBytes = kBmpHeaderBytes + kBmpRowBytes * kBmpHeight; // 153718

// Fills the 118 header bytes (file header, info header, 16-entry palette given as
// 0xRRGGBB) of a 640 x 480 4-bit bottom-up bitmap.
void bmp4_headers(const uint32_t palette_rgb[16], uint8_t out[kBmpHeaderBytes]);

// Packs one row of 640 colour indices, left pixel in the high nibble.
void bmp4_pack_row(const uint8_t* indices, uint8_t out[kBmpRowBytes]);

// Writes the whole framebuffer-sized picture; false on any write error.
bool bmp4_write(std::FILE* f, const uint32_t palette_rgb[16], const uint8_t (*rows)[kBmpWidth]);

} // namespace platform
