// The mouse wrappers: one call of service 33h each.
#include "ui/mouse.h"

#include "platform/platform.h"

namespace {

platform::MouseRegs call(uint16_t service, int cx = 0, int dx = 0, int bx = 0) {
    platform::MouseRegs in, out;
    in.ax = service;
    in.bx = static_cast<uint16_t>(bx);
    in.cx = static_cast<uint16_t>(cx);
    in.dx = static_cast<uint16_t>(dx);
    platform::mouse_interrupt(in, out);
    return out;
}

bool held = false;

} // namespace

void mouse_hold_cursor(bool hold) {
    held = hold;
}

int mouse_initialize() {
    return call(0).ax;
}

void mouse_show_cursor() {
    call(1);
}

void mouse_hide_cursor() {
    call(2);
}

void mouse_move_cursor(int x, int y) {
    if (held) return;
    call(4, x, y);
}

void mouse_setrange(int xs, int ys, int xm, int ym) {
    if (held) return;
    call(8, ys, ym);
    call(7, xs, xm);
}

MouseStatus mouse_status() {
    const platform::MouseRegs out = call(3);
    return {out.bx, static_cast<int16_t>(out.cx), static_cast<int16_t>(out.dx)};
}

MouseRelease mouse_release_data(int button) {
    const platform::MouseRegs out = call(6, 0, 0, button);
    return {out.bx & 0xFF, static_cast<int16_t>(out.cx), static_cast<int16_t>(out.dx)};
}
