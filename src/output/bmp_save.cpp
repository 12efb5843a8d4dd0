// The save command: the screen as a 16-colour bitmap, and the last gain cut as a table.
#include "output/bmp_save.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "device/graphics.h"
#include "pattern/gain_cut.h"
#include "platform/bmp4.h"
#include "platform/platform.h"
#include "safefile/safe_file.h"
#include "state/design_state.h"
#include "ui/mouse.h"
#include "ui/widgets.h"

namespace output {

namespace {

constexpr int band_rows = 96;
constexpr int band_count = platform::kBmpHeight / band_rows;

// One band of the picture, packed as the file stores it.
uint8_t img[band_rows * platform::kBmpRowBytes];

// The screen's colours made printable: black and white exchanged (0xRRGGBB).
constexpr uint32_t printable_palette[16] = {
    0xFFFFFF, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x000000,
};

void restore_antenna_viewport() {
    // The antenna window keeps the rectangle it was framed with at start-up.
    setviewport(Xmin_ANT, Ymin_ANT, Xmax_ANT, Ymax_ANT, 1);
}

// Rows 96·b + 95 down to 96·b, packed left pixel high.
void fill_band(int b) {
    uint8_t row[platform::kBmpWidth];
    for (int r = 0; r < band_rows; ++r) {
        const int y = band_rows * b + band_rows - 1 - r;
        for (int x = 0; x < platform::kBmpWidth; ++x)
            row[x] = static_cast<uint8_t>(getpixel(x, y) & 15);
        platform::bmp4_pack_row(row, img + r * platform::kBmpRowBytes);
    }
}

// Ctrl-W's bell for a save that saved nothing or not all: on a desktop where the bell
// goes unheard the window asks for attention instead.
void save_bell() {
    beep();
    platform::attention();
}

bool write_table(const std::string& name) {
    safefile::SafeFile table;
    if (!table.open(name, "w", safefile::FifoOpen::refuse)) return false;
    if (!ds.plot_x || !ds.plot_y1 || !ds.plot_y2 ||
        !write_pattern_table(table.stream(), ds.plot_x, ds.plot_y1, ds.plot_y2, MAX_POINTS))
        table.fail();
    return table.commit();
}

// A bitmap saved without its table must not sit beside an older table of the same
// number: a regular file of the table's name is removed (links and devices stay).
void remove_older_table(const std::string& name) {
    struct stat st {};
    if (lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(name.c_str());
}

} // namespace

std::string export_file_name(const char* base, int count, const char* extension) {
    std::string name = base ? std::string(base, strnlen(base, OUTFILE_SIZE)) : std::string();
    return name + std::to_string(count) + extension;
}

} // namespace output

int bmp_save() {
    if (ds.MOVED != 0) {
        output::save_bell();
        return 0;
    }
    const std::string bitmap_name = output::export_file_name(ds.OutFile, ds.File_Count, ".BMP");
    mouse_hide_cursor();
    setviewport(0, 0, ds.XMAX, ds.YMAX, 0);

    safefile::SafeFile bitmap;
    if (!bitmap.open(bitmap_name, "wb", safefile::FifoOpen::refuse)) {
        output::restore_antenna_viewport();
        mouse_show_cursor();
        return 0;
    }
    uint8_t header[platform::kBmpHeaderBytes];
    platform::bmp4_headers(output::printable_palette, header);
    bitmap.write(header, sizeof header);
    // Bands from the bottom of the screen up give the file's bottom-up row order.
    for (int b = output::band_count - 1; b >= 0 && bitmap.ok(); --b) {
        output::fill_band(b);
        bitmap.write(output::img, sizeof output::img);
    }
    const bool bitmap_written = bitmap.commit();
    output::restore_antenna_viewport();
    if (!bitmap_written) {
        // A partial picture is no save: say so, as for the table below.
        output::save_bell();
        mouse_show_cursor();
        return 0;
    }

    const std::string table_name = output::export_file_name(ds.OutFile, ds.File_Count, ".DAT");
    bool table_written = false;
    if (ds.SAVEDATA != 0) {
        table_written = output::write_table(table_name);
        if (!table_written) output::save_bell(); // the save is incomplete
    }
    if (!table_written) output::remove_older_table(table_name);
    mouse_show_cursor();
    return 1;
}
