// The design's part of the fixtures' reset (support/program_state.h): the one engine and
// the chosen feed that the batch commands and the session share, and the full model's
// sampling.
#include <memory>

#include "design/full_model.h"
#include "design/session_feed.h"
#include "pattern/engine_state.h"
#include "support/program_state.h"

namespace {

void reset_design() {
    set_full_model_sampling(fullpo::Sampling::automatic);
    session_feed_choice() = {};
    session_engine() = *std::make_unique<pattern::EngineState>(); // too big for the stack
    prepare_session_feed(); // from the design record reset before
}

const support::StateReset design(support::StateReset::Layer::design, reset_design);

} // namespace
