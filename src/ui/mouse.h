// The mouse wrappers: each is one call of the driver's service 33h.
#pragma once

int mouse_initialize(); // 0: no mouse; non-zero (0xFFFF) when one is present
void mouse_show_cursor();
void mouse_hide_cursor();
void mouse_move_cursor(int x, int y);
void mouse_setrange(int xs, int ys, int xm, int ym);
