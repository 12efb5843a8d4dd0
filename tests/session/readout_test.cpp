// The coordinate readout text of the interactive loop.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <ostream>

#include "session/readout.h"

namespace {

struct ReadoutCase {
    const char* name;
    double x, y;
    const char* text;
};

// The case's position in test listings and failures, instead of its raw bytes.
void PrintTo(const ReadoutCase& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ")";
}

// Each value "%.2f", right-aligned in six characters and cut to its first six.
const ReadoutCase readout_cases[] = {
    {"example_below_right_of_F1", 1.5, -2.25, "(   1.50,  -2.25 )"},
    {"zero", 0.0, 0.0, "(   0.00,   0.00 )"},
    {"rounds_to_two_decimals", 0.004999, -0.005001, "(   0.00,  -0.01 )"},
    {"exactly_six_wide", -99.99, 123.45, "( -99.99, 123.45 )"},
    {"wider_than_six_is_cut", -123.45, 1234.5, "( -123.4, 1234.5 )"},
    {"huge_values_do_not_overrun", -DBL_MAX, DBL_MAX, "( -17976, 179769 )"},
};

class Readout : public testing::TestWithParam<ReadoutCase> {};

TEST_P(Readout, FormatsBothValuesInSixCharacters) {
    const ReadoutCase& c = GetParam();
    char text[readout_size];
    readout_text(c.x, c.y, text);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(std::strlen(text), 18u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Readout, testing::ValuesIn(readout_cases),
                         [](const testing::TestParamInfo<ReadoutCase>& i) { return i.param.name; });

} // namespace
