/*
 * Writes a 16-colour picture as an uncompressed BMP with two pixels to a byte: headers and palette
 * first, then the packed rows from the bottom one up.
 */
#include "platform/bmp4.h"

namespace platform {

namespace {
// Low byte first whatever the machine's byte order, as BMP requires.
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
} // namespace

void bmp4_headers(const uint32_t palette_rgb[16], uint8_t out[kBmpHeaderBytes]) {
    for (int i = 0; i < kBmpHeaderBytes; ++i)
        out[i] = 0;
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, kBmpFileBytes);
    put32(out + 10, kBmpHeaderBytes);
    put32(out + 14, 40);
    put32(out + 18, kBmpWidth);
    // A positive height means rows stored bottom-up, which bmp4_write's loop must match.
    put32(out + 22, kBmpHeight);
    put16(out + 26, 1);
    put16(out + 28, 4);
    // compression, image size, resolutions and colour counts stay 0
    for (int i = 0; i < 16; ++i) {
        // The palette follows 14 + 40 header bytes and ends at byte 117.
        uint8_t* q = out + 54 + 4 * i;
        q[0] = static_cast<uint8_t>(palette_rgb[i]);       // blue
        q[1] = static_cast<uint8_t>(palette_rgb[i] >> 8);  // green
        q[2] = static_cast<uint8_t>(palette_rgb[i] >> 16); // red
        q[3] = 0;
    }
}

// The left pixel takes the high half: indices 5 and 12 give 0x5C.
void bmp4_pack_row(const uint8_t* indices, uint8_t out[kBmpRowBytes]) {
    for (int x = 0; x < kBmpRowBytes; ++x)
        out[x] = static_cast<uint8_t>(((indices[2 * x] & 15) << 4) | (indices[2 * x + 1] & 15));
}

// False at the first short write, leaving a partial file; f stays open.
bool bmp4_write(std::FILE* f, const uint32_t palette_rgb[16], const uint8_t (*rows)[kBmpWidth]) {
    uint8_t header[kBmpHeaderBytes];
    bmp4_headers(palette_rgb, header);
    if (std::fwrite(header, 1, sizeof header, f) != sizeof header) return false;
    uint8_t packed[kBmpRowBytes];
    for (int y = kBmpHeight - 1; y >= 0; --y) {
        bmp4_pack_row(rows[y], packed);
        if (std::fwrite(packed, 1, sizeof packed, f) != sizeof packed) return false;
    }
    return true;
}

} // namespace platform
