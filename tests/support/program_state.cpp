#include "support/program_state.h"

#include <memory>

#include "design/full_model.h"
#include "device/graphics.h"
#include "numeric/arithmetic_traps.h"
#include "numeric/checked_math.h"
#include "output/fault_reporting.h"
#include "pattern/engine_state.h"
#include "platform/framebuffer.h"
#include "platform/platform.h"
#include "plot/pattern_window.h"
#include "plot/plot_type.h"
#include "safefile/safe_file.h"
#include "session/session.h"
#include "state/design_state.h"
#include "ui/window.h"

namespace support {

void reset_program_state() {
    mask_arithmetic_traps();
    set_matherr_handler(nullptr);
    reset_matherr_report_count();

    platform::set_backend(nullptr);
    platform::set_state_writer(nullptr);
    platform::framebuffer().clear();
    graphics_reset_state();

    set_screen_close_hook(nullptr);
    output::set_export_stream_wrapper(nullptr);

    screen = plot_type{};
    FeedScr = plot_type{};
    plot_param = plot_info{};

    while (AntType != nullptr) {
        stritem* next = AntType->next;
        delete AntType;
        AntType = next;
    }
    set_session_gain_model(GainModel::paraboloid);
    set_full_model_sampling(fullpo::Sampling::automatic);
    session_feed_choice() = {};
    session_engine() = *std::make_unique<pattern::EngineState>(); // too big for the stack

    reset_design_state();
    set_state_dump_extra(nullptr);
    prepare_session_feed();
}

} // namespace support
