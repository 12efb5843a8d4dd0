// A test fixture that runs each test with the program's arithmetic traps on, so that a
// division by zero, an invalid operation or an overflow kills the test.
#pragma once

#include <gtest/gtest.h>

#include <cfenv>

#include "design/design_state.h"

class TrappedArithmetic : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_design_state();
        std::feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    }
    void TearDown() override {
        fedisableexcept(FE_ALL_EXCEPT);
        std::feclearexcept(FE_ALL_EXCEPT);
        reset_design_state();
    }
};
