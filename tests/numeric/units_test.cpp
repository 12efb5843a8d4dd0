// Frequencies and lengths as typed: the units, the exact conversions, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/units.h"

namespace {

TEST(Units, FrequenciesWithTheirUnits) {
    struct Case {
        const char* text;
        double hz;
    };
    for (const Case& c : {Case{"12GHz", 12e9}, Case{"11700MHz", 11.7e9}, Case{"1.2e10Hz", 1.2e10},
                          Case{"950kHz", 950e3}, Case{"0.3THz", 0.3e12}}) {
        double hz = 0;
        std::string error;
        ASSERT_TRUE(units::parse_frequency(c.text, hz, error)) << c.text << ": " << error;
        EXPECT_NEAR(hz, c.hz, 1e-6 * c.hz) << c.text;
    }
    struct Bad {
        const char* text;
        const char* said;
    };
    for (const Bad& b : {Bad{"12", "needs a unit (Hz, kHz, MHz, GHz, THz)"},
                         Bad{"12ghz", "unknown unit 'ghz'"}, Bad{"0GHz", "must be above 0"},
                         Bad{"-1GHz", "must be above 0"}, Bad{"GHz", "not a number"},
                         Bad{"0x10GHz", "unknown unit 'x10GHz'"}, Bad{"12 GHz", "not a number"}}) {
        double hz = 0;
        std::string error;
        EXPECT_FALSE(units::parse_frequency(b.text, hz, error)) << b.text;
        EXPECT_NE(error.find(b.said), std::string::npos) << b.text << ": " << error;
    }
}

TEST(Units, LengthsInMetresOrWavelengths) {
    struct Case {
        const char* text;
        bool physical;
        double value; // metres when physical, else wavelengths
    };
    for (const Case& c :
         {Case{"1.2m", true, 1.2}, Case{"180mm", true, 0.18}, Case{"10cm", true, 0.1},
          Case{"2in", true, 0.0508}, Case{"3ft", true, 0.9144}, Case{"1e3mm", true, 1.0},
          Case{"100", false, 100}, Case{"100lambda", false, 100}, Case{"-2.5e1", false, -25}}) {
        units::Length l;
        std::string error;
        ASSERT_TRUE(units::parse_length(c.text, l, error)) << c.text << ": " << error;
        EXPECT_EQ(l.physical, c.physical) << c.text;
        EXPECT_NEAR(c.physical ? l.metres : l.value, c.value, 1e-15 * (1 + std::fabs(c.value)))
            << c.text;
    }
    units::Length l;
    std::string error;
    EXPECT_FALSE(units::parse_length("3km", l, error));
    EXPECT_NE(error.find("unknown unit 'km' (m, cm, mm, in, ft (or lambda"), std::string::npos)
        << error;
    EXPECT_FALSE(units::parse_length("m", l, error));
}

// The speed of light is exact: 12 GHz is 24.98 mm, and 1.2 m there is 48.03 wavelengths (14.4e9 /
// 299792458).
TEST(Units, WavelengthsAtAFrequency) {
    EXPECT_DOUBLE_EQ(units::wavelength_m(299792458.0), 1.0);
    EXPECT_NEAR(units::wavelength_m(12e9), 0.0249827048333, 1e-12);
    EXPECT_NEAR(units::in_wavelengths(1.2, 12e9), 48.0332297085, 1e-9);
}

} // namespace
