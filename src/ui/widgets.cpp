// Small keyboard and text helpers: the bell, the text eraser, a message that waits for
// a key, the key reader and the list-item allocator.
#include "ui/widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "device/graphics.h"
#include "platform/key_codes.h"
#include "platform/platform.h"

void beep() {
    std::printf("%c", platform::keys::bell);
    std::fflush(stdout);
    platform::bell();
}

void erase(int x, int y, int n) {
    static const char block[] = {static_cast<char>(219), '\0'};
    moveto(x, y);
    setcolor(0);
    for (int k = 0; k < n; ++k)
        outtext(block);
    setcolor(15);
}

// A single key read: an extended key gives only its leading 0 here, and its second code
// stays queued for whoever reads next.
void msg(int x, int y, const char* str) {
    const int len = static_cast<int>(std::strlen(str));
    erase(x, y, std::max(len + 1, 40));
    outtextxy(x, y, str);
    platform::read_key();
    erase(x, y, len);
}

char getkeys(char* extended) {
    const int code = platform::read_key();
    if (code == platform::keys::extended) {
        *extended = 1;
        return static_cast<char>(platform::read_key());
    }
    *extended = 0;
    return static_cast<char>(code);
}

stritem* new_item() {
    return new stritem{};
}
