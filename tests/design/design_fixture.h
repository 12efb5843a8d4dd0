// Shared set-up of the design core tests: traps on, the start-up inputs assigned.
#pragma once

#include "geometry/equations.h"
#include "state/design_state.h"
#include "support/fp_traps.h"

// The degenerate values met by the last solver pass of the current test.
inline DegenerateEvents degenerate;

class DesignCore : public TrappedArithmetic {
  protected:
    void SetUp() override {
        TrappedArithmetic::SetUp();
        degenerate = {};
        assign_startup_inputs();
        allocate_export_buffers();
        build_message_table();
    }

    // The start-up dialog's inputs as the rows set them, with the chosen configuration.
    static void typed_startup(int sigma) {
        ds.sigma = static_cast<int16_t>(sigma);
        ds.dc = ds.dcdes = 14;
        ds.L = ds.Ldes = 67;
    }
};

constexpr double degrees = 3.14159265358979323846 / 180;
