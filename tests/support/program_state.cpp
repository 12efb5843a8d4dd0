#include "support/program_state.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "numeric/arithmetic_traps.h"
#include "numeric/checked_math.h"
#include "state/design_state.h"

namespace support {

namespace {

std::vector<std::pair<StateReset::Layer, void (*)()>>& parts() {
    static std::vector<std::pair<StateReset::Layer, void (*)()>> p;
    return p;
}

} // namespace

StateReset::StateReset(Layer layer, void (*reset)()) {
    auto& p = parts();
    const auto at = std::upper_bound(p.begin(), p.end(), layer,
                                     [](Layer l, const auto& part) { return l < part.first; });
    p.insert(at, {layer, reset});
}

void reset_program_state() {
    mask_arithmetic_traps();
    set_matherr_handler(nullptr);
    reset_matherr_report_count();

    reset_design_state();
    set_state_dump_extra(nullptr);
    for (const auto& part : parts())
        part.second();
}

} // namespace support
