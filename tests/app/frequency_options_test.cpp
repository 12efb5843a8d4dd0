// The frequency and lengths with units, as the program meets them: a design typed in
// metres at a frequency reaches the engine as the same design typed in wavelengths, the
// physical lengths follow the figure lines, and malformed input is an argument error.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_run.h"

namespace {

using support::ProgramRun;

ProgramRun run(const std::vector<std::string>& args) {
    return support::run_program(args);
}

// A length in metres in wavelengths at 12 GHz, as the design word typed in wavelengths:
// %.17g gives back the same double, which rounds to the same float.
std::string in_lambda(const char* key, double metres) {
    char text[64];
    std::snprintf(text, sizeof text, "%s=%.17g", key, metres * 12e9 / 299792458.0);
    return text;
}

const std::vector<std::string> metres_words = {"D=1.2m", "Vs=180mm",   "dc=10cm",
                                               "L=0.9m", "Cassegrain", "ThetaE=12"};

std::vector<std::string> lambda_words() {
    return {in_lambda("D", 1.2), in_lambda("Vs", 0.18), in_lambda("dc", 0.1),
            in_lambda("L", 0.9), "Cassegrain",          "ThetaE=12"};
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The state (every float of the design) and the figure lines are those of the same
// design typed in wavelengths; the frequency only adds its block after them.
TEST(Frequency, MetresGiveTheFloatsOfWavelengths) {
    for (const std::vector<std::string> command :
         {std::vector<std::string>{"--solve", "--state"}, {"--boresight", "--budget"}}) {
        const ProgramRun metres = run(with(with(command, {"--freq", "12GHz"}), metres_words));
        const ProgramRun lambda = run(with(command, lambda_words()));
        ASSERT_EQ(metres.status, 0) << metres.err;
        ASSERT_EQ(lambda.status, 0) << lambda.err;
        const std::size_t block = metres.out.find("Frequency= 12 GHz");
        ASSERT_NE(block, std::string::npos) << metres.out;
        EXPECT_EQ(metres.out.substr(0, block), lambda.out.substr(0, block));
        EXPECT_EQ(lambda.out.find("Frequency="), std::string::npos);
    }
    // The same frequency as its wavelength (c / 12 GHz = 24.9827 mm, to its digits).
    const ProgramRun by_wavelength =
        run(with({"--solve", "--state", "--wavelength", "0.0249827048333333m"}, metres_words));
    const ProgramRun by_freq = run(with({"--solve", "--state", "--freq", "12GHz"}, metres_words));
    EXPECT_EQ(by_wavelength.out.substr(0, by_wavelength.out.find("Frequency=")),
              by_freq.out.substr(0, by_freq.out.find("Frequency=")));
}

// The block: λ = c / f exactly (299792458 / 12e9 m = 24.9827 mm), the typed lengths back
// in millimetres, every panel length beside its wavelengths.
TEST(Frequency, BlockGivesTheLengthsInMillimetres) {
    const ProgramRun r = run(with({"--solve", "--freq", "12000MHz"}, metres_words));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string block = r.out.substr(r.out.find("Frequency="));
    EXPECT_EQ(block.substr(0, block.find('\n')), "Frequency= 12 GHz, wavelength= 24.9827 mm");
    for (const char* line : {"\nDiameter (D)= 1200.00 mm (48.033 wavelengths)\n",
                             "\nSubreflector Height (Vs)= 180.00 mm (7.205 wavelengths)\n",
                             "\nClearance (dc)= 100.00 mm (4.003 wavelengths)\n"})
        EXPECT_NE(block.find(line), std::string::npos) << line << block;
    for (const char* name : {"(L)=", "(do)=", "(2c)=", "(F)=", "(Feq)=", "(Dh)=", "(Lh)="})
        EXPECT_NE(block.find(name), std::string::npos) << name;
    // Without a frequency a bare length is in wavelengths, and `lambda` says so.
    EXPECT_EQ(run({"--solve", "D=100lambda"}).out, run({"--solve", "D=100"}).out);
}

TEST(Frequency, MalformedInputIsAnArgumentError) {
    const struct {
        std::vector<std::string> args;
        const char* names; // in the message
    } cases[] = {
        {{"--solve", "D=1.2m"}, "'D=1.2m': a length with a unit needs a frequency"},
        {{"--solve", "--freq", "12GHz", "ThetaE=10deg"}, "ThetaE takes no unit (degrees)"},
        {{"--solve", "--freq", "12GHz", "Tf=10dB"}, "Tf takes no unit (dB)"},
        {{"--solve", "--freq", "12GHz", "PhiCut=90mm"}, "PhiCut takes no unit (degrees)"},
        {{"--solve", "--freq", "12GHz", "--freq", "11GHz"}, "--freq is given twice"},
        {{"--solve", "--freq", "12GHz", "--wavelength", "25mm"},
         "--freq and --wavelength cannot be used together"},
        {{"--solve", "--freq", "0GHz"}, "'0GHz' must be above 0"},
        {{"--solve", "--freq", "-12GHz"}, "'-12GHz' must be above 0"},
        {{"--solve", "--freq", "12"}, "'12' needs a unit (Hz, kHz, MHz, GHz, THz)"},
        {{"--solve", "--freq", "12Gz"}, "unknown unit 'Gz'"},
        {{"--solve", "--wavelength", "25"}, "invalid --wavelength '25'"},
        {{"--solve", "--freq", "12GHz", "D=1.2yd"}, "unknown unit 'yd' (m, cm, mm, in, ft"},
        {{"--solve", "--freq", "12GHz", "D=1.2m", "D=48"}, "give the same value twice"},
        {{"--solve", "--freq", "1Hz", "D=1.2m"}, "'D=1.2m' (4.0027"},
    };
    for (const auto& c : cases) {
        const ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.names;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
