// The one-line selector and the one-line editors of the keyboard dialogues. They draw at
// positions relative to the current viewport, not to the window's rectangle.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "device/graphics.h"
#include "platform/key_codes.h"
#include "state/design_state.h"
#include "ui/widgets.h"
#include "ui/window.h"

namespace {

constexpr char key_return = platform::keys::enter;
constexpr char key_line_feed = platform::keys::ctrl_enter;
constexpr char key_space = platform::keys::space;
constexpr char key_backspace = platform::keys::backspace;
constexpr char key_ctrl_backspace = platform::keys::ctrl_backspace;

constexpr int mode_hand_back = 1; // control and extended keys end the input
constexpr int mode_real = 2;
constexpr int mode_integer = 4;

int char_width(char c) {
    const char text[] = {c, '\0'};
    return textwidth(text);
}

// Whether a numeric field takes the printable code k at text length len.
bool numeric_accepts(char k, int mode, int len, bool dotted) {
    if (k < '-' || k > '9' || k == '/') return false;
    if (k == '-') return len == 0;
    if (k == '.') return (mode & mode_real) != 0 && !dotted;
    return true;
}

} // namespace

void window_type::select_item(stritem* list, int x, int y, int* n) {
    if (list == nullptr) return;

    int count = 0;
    int maxwd = 0;
    stritem* last = list;
    for (stritem* p = list; p != nullptr; p = p->next) {
        ++count;
        last = p;
        maxwd = std::max(maxwd, textwidth(p->stri));
    }
    maxwd += ds.cursize;

    // A first number outside the list would leave the shown item and the count apart.
    if (*n < 1 || *n > count) *n = 1;

    last->next = list; // a ring while the selector runs
    stritem* item = list;
    int i = 1;
    while (i < *n) {
        item = item->next;
        ++i;
    }

    int xt = x;
    for (;;) {
        bar(x, y, x + maxwd, y + ds.ANT_FONT_HEIGHT);
        moveto(x, y);
        outtext(item->stri);
        xt = getx();
        outtext("?");

        char extended = 0;
        char k = getkeys(&extended);
        while (extended || (k != key_space && k != key_line_feed && k != key_return)) {
            beep();
            k = getkeys(&extended);
        }
        if (k == key_return) break;
        item = item->next;
        if (++i > count) i = 1;
    }

    last->next = nullptr;
    *n = i;
    bar(xt, y, x + maxwd, y + ds.ANT_FONT_HEIGHT);
}

void window_type::outstring(const char* chr, int size, int h) {
    const int yt = gety();
    const int colour = getcolor();
    int xt = getx();
    int width = textwidth(chr);
    if (size < 0) {
        xt += size;
        width -= size;
    }
    bar(xt, yt, xt + width + ds.cursize, yt + h);
    moveto(xt, yt);
    outtext(chr);
    const int xe = getx();
    const int ye = gety();
    setcolor(4);
    outtext("_");
    setcolor(colour);
    moveto(xe, ye);
}

void window_type::inputgstr(const char* msg, int x, int y, char* str, int mode, int maxlen,
                            char* Special) {
    int len = static_cast<int>(std::strlen(str));
    bool dotted = false; // a "." already in the initial text does not count
    int prevsize = len > 0 ? char_width(str[len - 1]) : 0;
    const bool numeric = (mode & (mode_real | mode_integer)) != 0;

    int x0 = x;
    int y0 = y;
    if (x >= 0 && y >= 0) {
        moveto(x, y);
    } else {
        x0 = getx();
        y0 = gety();
    }
    bar(x0, y0, x0 + textwidth(msg) + textwidth(str) + ds.cursize, y0 + ds.ANT_FONT_HEIGHT);
    moveto(x0, y0);
    outtext(msg);
    for (int k = 0; k < len; ++k) {
        const char one[] = {str[k], '\0'};
        outtext(one);
    }
    outstring("", 0, ds.ANT_FONT_HEIGHT);

    char code = 0;
    for (;;) {
        char extended = 0;
        const char k = getkeys(&extended);
        if (k == key_return) {
            code = 0;
            break;
        }
        // Extended keys, and control codes 1-26 and 128-255 (below Esc as signed bytes).
        if (extended || (static_cast<signed char>(k) < platform::keys::esc && k != key_backspace)) {
            if (mode & mode_hand_back) {
                code = k;
                break;
            }
            beep();
            continue;
        }
        if (k == key_backspace) {
            if (len == 0) {
                beep();
                continue;
            }
            outstring("", -prevsize, ds.ANT_FONT_HEIGHT);
            if ((mode & mode_real) && str[len - 1] == '.') dotted = false;
            str[--len] = '\0';
            prevsize = len > 0 ? char_width(str[len - 1]) : 0;
            continue;
        }
        if (k == key_ctrl_backspace) continue;

        if (len >= maxlen || (numeric && !numeric_accepts(k, mode, len, dotted))) {
            beep();
            continue;
        }
        if (k == '.') dotted = true;
        str[len++] = k;
        str[len] = '\0';
        prevsize = char_width(k);
        const char one[] = {k, '\0'};
        outstring(one, 1, ds.ANT_FONT_HEIGHT);
    }

    *Special = code;
    const int cx = getx();
    const int cy = gety();
    bar(cx, cy, cx + ds.cursize, cy + ds.ANT_FONT_HEIGHT);
}

// The value is shown as "%.2f"; the buffer holds that whole text (which may be longer
// than the field's usual 7 characters) and room for typing up to maxlen.
void window_type::inputF(const char* msg, int x, int y, int maxlen, float* f) {
    const double value = *f;
    const int text_len = std::snprintf(nullptr, 0, "%.2f", value);
    std::vector<char> buffer(static_cast<size_t>(std::max({text_len, maxlen, 7})) + 1, '\0');
    std::snprintf(buffer.data(), buffer.size(), "%.2f", value);

    char special = 0;
    inputgstr(msg, x, y, buffer.data(), mode_real, maxlen, &special);
    *f = static_cast<float>(std::strtod(buffer.data(), nullptr));
}
