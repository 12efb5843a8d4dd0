#include "design/session_feed.h"

#include "design/evaluate.h"
#include "state/design_state.h"

pattern::EngineState& session_engine() {
    static pattern::EngineState* const engine = new pattern::EngineState;
    return *engine;
}

namespace {
feeds::ChosenFeed& chosen_feed() {
    static feeds::ChosenFeed* const feed = new feeds::ChosenFeed;
    return *feed;
}
} // namespace

feeds::FeedChoice& session_feed_choice() {
    static feeds::FeedChoice* const choice = new feeds::FeedChoice;
    return *choice;
}

double& session_frequency_hz() {
    static double hz = 0;
    return hz;
}

const feeds::ChosenFeed& prepare_session_feed() {
    const double hz = session_frequency_hz();
    chosen_feed() =
        feeds::choose_feed(session_feed_choice(), {ds.exponent, ds.taper, ds.thetae, hz, hz});
    return chosen_feed();
}

const feeds::ChosenFeed& session_feed() {
    return chosen_feed();
}

pattern::GainCutInputs design_gain_cut_inputs() {
    pattern::GainCutInputs in = evaluation::gain_cut_inputs(ds);
    evaluation::apply_chosen_feed(session_feed(), in);
    return in;
}
