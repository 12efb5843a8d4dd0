// The export's part of the fixtures' reset (support/program_state.h).
#include "output/fault_reporting.h"
#include "safefile/safe_file.h"
#include "support/program_state.h"

namespace {

void reset_output() {
    set_screen_close_hook(nullptr);
    safefile::set_export_stream_wrapper(nullptr);
}

const support::StateReset output_part(support::StateReset::Layer::output, reset_output);

} // namespace
