// The mouse wrappers: each is one call of the driver's service 33h.
#pragma once

int mouse_initialize(); // 0: no mouse; non-zero (0xFFFF) when one is present
void mouse_show_cursor();
void mouse_hide_cursor();
void mouse_move_cursor(int x, int y);
void mouse_setrange(int xs, int ys, int xm, int ym);
// While held, the cursor's position and range stay as they are (mouse_move_cursor and
// mouse_setrange do nothing): for a display drawn while a drag holds the cursor.
void mouse_hold_cursor(bool hold);

// Service 3: the buttons held (1 left, 2 right, 4 middle) and the cursor position.
struct MouseStatus {
    int buttons = 0;
    int x = 0, y = 0;
};
MouseStatus mouse_status();

// Service 6 for a button (0 left, 1 right, 2 middle): its releases since the last call
// (the low byte of the count), then cleared, and where the last release happened.
struct MouseRelease {
    int count = 0;
    int x = 0, y = 0;
};
MouseRelease mouse_release_data(int button);
