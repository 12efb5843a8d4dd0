// A test fixture that runs each test with the program's own arithmetic traps on (the set
// the start-up arms), so that a division by zero, an invalid operation, an overflow or a
// denormal operand kills the test as it would end the program.
#pragma once

#include <gtest/gtest.h>

#include "numeric/arithmetic_traps.h"
#include "support/program_state.h"

class TrappedArithmetic : public ::testing::Test {
  protected:
    void SetUp() override {
        support::reset_program_state();
        enable_arithmetic_traps();
    }
    void TearDown() override { support::reset_program_state(); }
};
