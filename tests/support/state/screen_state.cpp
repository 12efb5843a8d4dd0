// The machine's part of the fixtures' reset (support/program_state.h).
#include "device/graphics.h"
#include "platform/framebuffer.h"
#include "platform/platform.h"
#include "support/program_state.h"

namespace {

void reset_machine() {
    platform::set_backend(nullptr);
    platform::set_state_writer(nullptr);
    platform::framebuffer().clear();
    graphics_reset_state();
}

const support::StateReset machine(support::StateReset::Layer::machine, reset_machine);

} // namespace
