// The screen displays' part of the fixtures' reset (support/program_state.h).
#include "display/pattern_window.h"
#include "display/plot_type.h"
#include "support/program_state.h"

namespace {

void reset_display() {
    screen = plot_type{};
    FeedScr = plot_type{};
    plot_param = plot_info{};
}

const support::StateReset display(support::StateReset::Layer::display, reset_display);

} // namespace
