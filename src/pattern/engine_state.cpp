#include "pattern/engine_state.h"

namespace pattern {

EngineState engine;

void reset_engine_state() {
    engine = EngineState{};
}

} // namespace pattern
