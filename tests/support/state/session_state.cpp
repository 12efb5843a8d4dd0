// The session's part of the fixtures' reset (support/program_state.h).
#include "session/session.h"
#include "support/program_state.h"

namespace {

void reset_session() {
    while (AntType != nullptr) {
        stritem* next = AntType->next;
        delete AntType;
        AntType = next;
    }
    set_session_gain_model(GainModel::paraboloid);
}

const support::StateReset session(support::StateReset::Layer::session, reset_session);

} // namespace
