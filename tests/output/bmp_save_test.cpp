// The save command: bitmap layout, palette, row order and packing, the pattern table,
// the file names, and what a refused or failed save leaves behind.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "output/bmp_save.h"
#include "output_fixture.h"
#include "safefile/safe_file.h"

namespace {

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

constexpr size_t pixel_offset = 118;
constexpr size_t row_bytes = 320;

using Export = OutputTest;

TEST_F(Export, BitmapHeadersAndPrintablePalette) {
    EXPECT_EQ(bmp_save(), 1);
    EXPECT_EQ(files(), "ANTENA0.BMP") << "no table without SAVEDATA, no temporary left";
    const std::vector<uint8_t> b = read_bytes("ANTENA0.BMP");
    ASSERT_EQ(b.size(), 153718u);

    // Offset and value of each header field (the bitmap file table of the export).
    struct Field {
        size_t at;
        int size;
        uint32_t value;
    };
    const Field fields[] = {
        {2, 4, 153718}, {6, 2, 0},    {8, 2, 0},  {10, 4, 118}, {14, 4, 40},
        {18, 4, 640},   {22, 4, 480}, {26, 2, 1}, {28, 2, 4},   {30, 4, 0},
        {34, 4, 0},     {38, 4, 0},   {42, 4, 0}, {46, 4, 0},   {50, 4, 0},
    };
    EXPECT_EQ(b[0], 0x42);
    EXPECT_EQ(b[1], 0x4D);
    for (const Field& f : fields) {
        const uint32_t v = f.size == 4 ? le32(b, f.at) : uint32_t(b[f.at] | b[f.at + 1] << 8);
        EXPECT_EQ(v, f.value) << "field at offset " << f.at;
    }

    // Blue, green, red, 0 per screen colour; black and white exchanged.
    const uint8_t palette[16][4] = {
        {0xFF, 0xFF, 0xFF, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x80, 0x80, 0x00, 0},
        {0x00, 0x00, 0x80, 0}, {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0},
        {0x80, 0x80, 0x80, 0}, {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0x00, 0},
        {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0}, {0x00, 0x00, 0x00, 0},
    };
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(b[54 + 4 * i + k], palette[i][k]) << "colour " << i << " byte " << k;
}

TEST_F(Export, WhiteTopRowIsTheLastRowOfTheFile) {
    setcolor(15);
    line(0, 0, 639, 0);
    ASSERT_EQ(bmp_save(), 1);
    const std::vector<uint8_t> b = read_bytes("ANTENA0.BMP");
    ASSERT_EQ(b.size(), 153718u);
    const size_t last_row = b.size() - row_bytes;
    size_t wrong = 0;
    for (size_t i = pixel_offset; i < b.size(); ++i)
        wrong += b[i] != (i >= last_row ? 0xFF : 0x00);
    EXPECT_EQ(wrong, 0u);
}

// Distinct colours on distinct rows and columns, so that swapped nibbles, a band out of
// order or a row off by one all show.
TEST_F(Export, PixelsPackLeftHighInBottomUpRows) {
    struct Probe {
        int x, y;
        int left, right; // colours of pixels x and x + 1
    };
    const Probe probes[] = {
        {0, 479, 1, 2},                      // first byte of the file's pixels
        {638, 479, 3, 4},                    // end of the first stored row
        {100, 384, 5, 6},                    // first row of the lowest band read
        {100, 383, 7, 8},                    // last row of the band above it
        {200, 95, 9, 10},                    // band boundary near the top
        {202, 96, 11, 12}, {638, 0, 13, 14}, // very last byte
    };
    for (const Probe& p : probes) {
        putpixel(p.x, p.y, p.left);
        putpixel(p.x + 1, p.y, p.right);
    }
    ASSERT_EQ(bmp_save(), 1);
    const std::vector<uint8_t> b = read_bytes("ANTENA0.BMP");
    ASSERT_EQ(b.size(), 153718u);
    int non_zero = 0;
    for (size_t i = pixel_offset; i < b.size(); ++i)
        non_zero += b[i] != 0;
    EXPECT_EQ(non_zero, int(std::size(probes)));
    for (const Probe& p : probes) {
        const size_t at = pixel_offset + size_t(479 - p.y) * row_bytes + size_t(p.x / 2);
        EXPECT_EQ(b[at], 16 * p.left + p.right) << "pixel (" << p.x << ", " << p.y << ")";
    }
}

TEST_F(Export, TableBesideTheBitmapWhileSaveDataIsSet) {
    for (int n = 0; n < MAX_POINTS; ++n) {
        ds.plot_x[n] = 0.01f * float(n - 50);
        ds.plot_y1[n] = 30.0f - 0.25f * float(n);
        ds.plot_y2[n] = -40.125f;
    }
    ds.plot_x[0] = 0.5f;
    ds.SAVEDATA = 1;
    ds.File_Count = 3;
    ASSERT_EQ(bmp_save(), 1);
    EXPECT_EQ(files(), "ANTENA3.BMP ANTENA3.DAT");

    std::istringstream table(read_text("ANTENA3.DAT"));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(table, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 103u);
    EXPECT_EQ(lines[0], "Angle (deg)\t\tCo-pol Gain (dB)\tCross-pol Gain (dB)");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "28.6479\t\t\t30.000\t\t\t-40.125"); // 0.5 rad in degrees
    EXPECT_EQ(lines[3], "-28.0749\t\t\t29.750\t\t\t-40.125");
    EXPECT_EQ(lines[102], "28.6479\t\t\t5.000\t\t\t-40.125");
}

TEST(ExportFileName, AnyCountFits) {
    struct Case {
        int count;
        const char* ext;
        const char* expected;
    };
    const Case cases[] = {
        {0, ".BMP", "ANTENA0.BMP"},           {1, ".DAT", "ANTENA1.DAT"},
        {99, ".BMP", "ANTENA99.BMP"},         {100, ".BMP", "ANTENA100.BMP"},
        {32767, ".DAT", "ANTENA32767.DAT"},   {-1, ".BMP", "ANTENA-1.BMP"},
        {-32768, ".BMP", "ANTENA-32768.BMP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(output::export_file_name("ANTENA", c.count, c.ext), c.expected);

    // A base buffer with no terminator is read to its size and no further.
    char unterminated[OUTFILE_SIZE + 4];
    std::memset(unterminated, 'A', sizeof unterminated);
    EXPECT_EQ(output::export_file_name(unterminated, 5, ".BMP"),
              std::string(OUTFILE_SIZE, 'A') + "5.BMP");
    EXPECT_EQ(output::export_file_name(nullptr, 5, ".BMP"), "5.BMP");
}

TEST_F(Export, ExistingFilesAreReplaced) {
    write_text("ANTENA0.BMP", "old picture");
    write_text("ANTENA0.DAT", "old table");
    ds.SAVEDATA = 1;
    ASSERT_EQ(bmp_save(), 1);
    EXPECT_EQ(read_bytes("ANTENA0.BMP").size(), 153718u);
    EXPECT_EQ(read_text("ANTENA0.DAT").rfind("Angle (deg)", 0), 0u);
    EXPECT_EQ(files(), "ANTENA0.BMP ANTENA0.DAT");
}

TEST_F(Export, RefusedAfterADragWithABell) {
    putpixel(5, 5, 9);
    setviewport(10, 20, 30, 40, 1);
    ds.MOVED = 1;
    ds.SAVEDATA = 1;
    EXPECT_EQ(bmp_save(), 0);
    EXPECT_EQ(keys->bells(), 1);
    EXPECT_EQ(keys->attention_requests(), 1);
    EXPECT_EQ(files(), "");
    viewporttype vp{};
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 10);
    EXPECT_EQ(vp.top, 20);
    EXPECT_EQ(platform::framebuffer().get(5, 5), 9);
}

void expect_antenna_viewport() {
    viewporttype vp{};
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, Xmin_ANT);
    EXPECT_EQ(vp.top, Ymin_ANT);
    EXPECT_EQ(vp.right, Xmax_ANT);
    EXPECT_EQ(vp.bottom, Ymax_ANT);
    EXPECT_NE(vp.clip, 0);
}

TEST_F(Export, ViewportBackOnTheAntennaWindowAfterASave) {
    ds.SAVEDATA = 1;
    const int level = platform::mouse_driver().level();
    ASSERT_EQ(bmp_save(), 1);
    expect_antenna_viewport();
    EXPECT_EQ(platform::mouse_driver().level(), level) << "cursor hidden and shown in pairs";
}

TEST_F(Export, UncreatableBitmapReturnsZeroWithoutABell) {
    write_text("plain-file", "");
    std::snprintf(ds.OutFile, OUTFILE_SIZE, "plain-file/ANTENA"); // not a directory
    ds.SAVEDATA = 1;
    EXPECT_EQ(bmp_save(), 0);
    EXPECT_EQ(keys->bells(), 0);
    EXPECT_EQ(files(), "plain-file");
    expect_antenna_viewport();
}

// A stream that takes `limit` bytes and then fails like a full disk, writing through to
// the real file so that what reaches the disk is visible.
struct FullDisk {
    static inline size_t limit = 0;
    static inline const char* only_ending = nullptr; // wrap just the files with this ending

    struct Cookie {
        std::FILE* real;
        size_t written;
    };
    static ssize_t write(void* c, const char* data, size_t n) {
        auto* k = static_cast<Cookie*>(c);
        const size_t room = limit > k->written ? limit - k->written : 0;
        const size_t take = n < room ? n : room;
        if (take) std::fwrite(data, 1, take, k->real);
        k->written += take;
        if (take < n) {
            errno = ENOSPC;
            return take ? ssize_t(take) : -1;
        }
        return ssize_t(n);
    }
    static int close(void* c) {
        auto* k = static_cast<Cookie*>(c);
        const int r = std::fclose(k->real);
        delete k;
        return r;
    }
    static std::FILE* wrap(std::FILE* real, const char* final_name) {
        const std::string name = final_name;
        if (only_ending && !name.ends_with(only_ending)) return real;
        cookie_io_functions_t io{};
        io.write = write;
        io.close = close;
        return fopencookie(new Cookie{real, 0}, "w", io);
    }
};

class ExportOnFullDisk : public OutputTest {
  protected:
    void TearDown() override {
        safefile::set_export_stream_wrapper(nullptr);
        OutputTest::TearDown();
    }
    void fill_disk_after(size_t bytes, const char* only_ending) {
        FullDisk::limit = bytes;
        FullDisk::only_ending = only_ending;
        safefile::set_export_stream_wrapper(FullDisk::wrap);
    }
};

TEST_F(ExportOnFullDisk, IncompleteBitmapIsNoSuccessAndKeepsTheOldFile) {
    // Within the headers, within the first band, and short of the last byte.
    for (size_t limit : {size_t(50), size_t(20000), size_t(153717)}) {
        write_text("ANTENA0.BMP", "old picture");
        fill_disk_after(limit, nullptr);
        const int bells = keys->bells(), attention = keys->attention_requests();
        ds.SAVEDATA = 1;
        EXPECT_EQ(bmp_save(), 0) << limit;
        EXPECT_EQ(keys->bells(), bells + 1) << limit;
        EXPECT_EQ(keys->attention_requests(), attention + 1) << limit;
        EXPECT_EQ(read_text("ANTENA0.BMP"), "old picture") << limit;
        EXPECT_EQ(files(), "ANTENA0.BMP") << "no temporary, no table: " << limit;
        expect_antenna_viewport();
    }
}

// The bitmap stands without its table: the bell says so, and the older table of that
// number goes, so that it is not taken for the new picture's.
TEST_F(ExportOnFullDisk, IncompleteTableRingsKeepsTheBitmapAndDropsTheOlderTable) {
    for (size_t limit : {size_t(0), size_t(500)}) {
        std::remove("ANTENA0.BMP");
        write_text("ANTENA0.DAT", "old table");
        fill_disk_after(limit, ".DAT");
        const int bells = keys->bells(), attention = keys->attention_requests();
        ds.SAVEDATA = 1;
        EXPECT_EQ(bmp_save(), 1) << limit;
        EXPECT_EQ(keys->bells(), bells + 1) << limit;
        EXPECT_EQ(keys->attention_requests(), attention + 1) << limit;
        EXPECT_EQ(read_bytes("ANTENA0.BMP").size(), 153718u) << limit;
        EXPECT_EQ(files(), "ANTENA0.BMP") << limit;
    }
}

TEST_F(ExportOnFullDisk, ExactlyEnoughRoomIsASuccess) {
    fill_disk_after(153718, ".BMP");
    EXPECT_EQ(bmp_save(), 1);
    EXPECT_EQ(keys->bells(), 0);
    EXPECT_EQ(keys->attention_requests(), 0);
    EXPECT_EQ(read_bytes("ANTENA0.BMP").size(), 153718u);
}

} // namespace
