// The plot windows and description, the window mapping, and centred multi-line text.
#include "display/plot_type.h"

#include "device/graphics.h"
#include "state/design_state.h"

plot_type screen;
plot_type FeedScr;
plot_info plot_param;

void plot_type::assign_info(int X_0, int Y_0, float X_s, float Y_s, float X_i, float Y_i) {
    X0 = static_cast<float>(X_0);
    Y0 = static_cast<float>(Y_0);
    X_scale = X_s;
    Y_scale = Y_s;
    X_interval = X_i;
    Y_interval = Y_i;
    Length = static_cast<int16_t>(Xmax - Xmin);
    Width = static_cast<int16_t>(Ymax - Ymin);
    ds.resolution = 12.0f;
}

// The separators are overwritten in the caller's buffer, so each line can be measured
// and drawn as a string of its own.
void Print_CenterText(int X1, int X2, int Y, char* str) {
    const int h = textheight("H");
    char* line_start = str;
    for (int k = 0; *line_start != '\0'; ++k) {
        char* end = line_start;
        while (*end != '\0' && *end != Return)
            ++end;
        char* next = end;
        if (*end == Return) {
            *end = '\0';
            next = end + 1;
        }
        const int w = textwidth(line_start);
        outtextxy((X1 + X2 - w) / 2, Y + k * h, line_start);
        line_start = next;
    }
}
