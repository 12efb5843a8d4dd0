#include "design/dialog_rows.h"

const char* dialog_row_refusal(DialogRow row, float value) {
    switch (row) {
    case DialogRow::edge_angle:
        if (value <= 0) return "the edge angle must be above 0 degrees";
        return nullptr;
    case DialogRow::taper:
        // Written as the dialog tests it: a value that is not a number is asked again too.
        if (!(value >= 0 && value <= 100)) return "the taper must be 0 to 100 dB";
        return nullptr;
    default:
        return nullptr;
    }
}
