// The screen plots' part of the fixtures' reset (support/program_state.h).
#include <memory>

#include "pattern/engine_state.h"
#include "plot/pattern_window.h"
#include "plot/plot_type.h"
#include "support/program_state.h"

namespace {

void reset_plot() {
    screen = plot_type{};
    FeedScr = plot_type{};
    plot_param = plot_info{};
    session_feed_choice() = {};
    session_engine() = *std::make_unique<pattern::EngineState>(); // too big for the stack
    prepare_session_feed(); // from the design record reset before
}

const support::StateReset plot(support::StateReset::Layer::plot, reset_plot);

} // namespace
