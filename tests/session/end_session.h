// The end of an in-process session, for the fixtures that start one as the program does.
#pragma once

#include "device/graphics.h"
#include "output/fault_reporting.h"
#include "session/session.h"
#include "state/design_state.h"

// Masks the traps, drops the screen's close hook and closes the screen, and frees the
// antenna types' list: the program keeps it for the whole run, and each test's start-up
// builds it anew.
inline void end_session() {
    mask_arithmetic_traps();
    set_screen_close_hook(nullptr);
    closegraph();
    while (AntType != nullptr) {
        stritem* next = AntType->next;
        delete AntType;
        AntType = next;
    }
}
