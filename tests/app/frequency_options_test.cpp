// The frequency and lengths with units, as the program meets them: a design typed in
// metres at a frequency reaches the engine as the same design typed in wavelengths, the
// physical lengths follow the figure lines, and malformed input is an argument error.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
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
    for (const std::vector<std::string>& command :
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

// A .cut file names the frequency in each cut's text line.
TEST(Frequency, CutFileNamesTheFrequency) {
    const std::string path =
        ::testing::TempDir() + "/frequency_" + std::to_string(getpid()) + ".cut";
    const ProgramRun r = run(with({"--pattern", "--freq", "12GHz", "--cut", path}, metres_words));
    ASSERT_EQ(r.status, 0) << r.err;
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    std::fclose(f);
    std::remove(path.c_str());
    EXPECT_EQ(std::string(line), "Field data in cuts: vortan far field, phi = 90 deg: Ludwig-3 "
                                 "co/cross, |E|^2 = gain, phase referred to F1; at 12 GHz\n");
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
        {{"--solve", "--wavelength", "25"},
         "invalid --wavelength: the wavelength '25' is not a length"},
        {{"--solve", "--freq", "12GHz", "D=1.2yd"}, "unknown unit 'yd' (m, cm, mm, in, ft"},
        {{"--solve", "--freq", "12GHz", "D=1.2m", "D=48"}, "give the same value twice"},
        {{"--solve", "--freq", "1Hz", "D=1e-30m"}, "'D=1e-30m' (3.3356"},
    };
    for (const auto& c : cases) {
        const ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.names;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A sweep's rows as maps from the header's names to the fields.
std::vector<std::map<std::string, std::string>> rows_of(const std::string& tsv) {
    std::istringstream in(tsv);
    std::vector<std::string> names;
    std::vector<std::map<std::string, std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string f; std::getline(cells, f, '\t');)
            fields.push_back(f);
        if (names.empty()) {
            names = fields;
            continue;
        }
        std::map<std::string, std::string> row;
        for (std::size_t k = 0; k < names.size(); ++k)
            row[names[k]] = k < fields.size() ? fields[k] : "";
        rows.push_back(row);
    }
    return rows;
}

double number(const std::map<std::string, std::string>& row, const char* name) {
    return std::strtod(row.at(name).c_str(), nullptr);
}

const char* const figure_names[] = {"do",  "beta",     "e",       "alpha",    "c2",       "F",
                                    "Feq", "gain_dBi", "eff_pct", "spill_dB", "eta_total"};

// A band's row at 11.7 GHz is the design typed in wavelengths there: the same inputs and
// every figure, and the gain --boresight prints at --freq 11.7GHz.
TEST(Band, RowAtTheDesignFrequencyIsThatDesign) {
    const ProgramRun band =
        run(with({"--sweep", "freq=11.2,11.7,12.2GHz", "--budget"}, metres_words));
    ASSERT_EQ(band.status, 0) << band.err;
    const auto rows = rows_of(band.out);
    ASSERT_EQ(rows.size(), 3u);
    const auto& at = rows[1];
    EXPECT_EQ(at.at("freq_GHz"), "11.7");
    EXPECT_EQ(at.at("D_m"), "1.2");
    EXPECT_EQ(at.at("Vs_m"), "0.18");
    std::vector<std::string> words = {"--sweep", "--budget", "Cassegrain", "ThetaE=12"};
    for (const auto& [key, metres] : {std::pair{"D", 1.2}, {"Vs", 0.18}, {"dc", 0.1}, {"L", 0.9}}) {
        char text[64];
        std::snprintf(text, sizeof text, "%s=%.17g", key, metres * 11.7e9 / 299792458.0);
        words.push_back(text);
    }
    const auto plain = rows_of(run(words).out);
    ASSERT_EQ(plain.size(), 1u);
    for (const char* name : {"D", "Vs", "dc", "L"})
        EXPECT_EQ(at.at(name), plain[0].at(name)) << name;
    for (const char* name : figure_names)
        EXPECT_EQ(at.at(name), plain[0].at(name)) << name;
    const ProgramRun boresight = run(with({"--boresight", "--freq", "11.7GHz"}, metres_words));
    char gain_line[64];
    std::snprintf(gain_line, sizeof gain_line, "Gain=%.2f  dBi", number(at, "gain_dBi"));
    EXPECT_EQ(boresight.out.rfind(gain_line, 0), 0u) << boresight.out;
}

// The equivalent paraboloid with the design's raised cosine, whose taper is the same at
// every frequency: the aperture's efficiency does not change, so the gain 10 log10(η
// (π D / λ)²) rises by 20 log10(f / f0) (within the lengths' rounding to floats).
TEST(Band, GainFollowsTheFrequencySquared) {
    const ProgramRun band = run(with({"--sweep", "freq=10.7:12.75:0.05GHz"}, metres_words));
    ASSERT_EQ(band.status, 0) << band.err;
    const auto rows = rows_of(band.out);
    ASSERT_EQ(rows.size(), 42u);
    const double f0 = number(rows[0], "freq_GHz"), g0 = number(rows[0], "gain_dBi");
    EXPECT_EQ(f0, 10.7);
    EXPECT_NEAR(number(rows.back(), "freq_GHz"), 12.75, 1e-12);
    for (const auto& row : rows) {
        const double f = number(row, "freq_GHz");
        EXPECT_NEAR(number(row, "gain_dBi") - g0, 20 * std::log10(f / f0), 0.001) << f;
        EXPECT_EQ(row.at("D_m"), "1.2");
        EXPECT_NEAR(number(row, "D"), 1.2 * f * 1e9 / 299792458.0, 1e-5) << f;
    }
}

// Lengths in wavelengths are fixed in metres at --freq: at twice the frequency they are
// twice as many wavelengths.
TEST(Band, WavelengthsAreFixedInMetresAtTheReference) {
    const ProgramRun band =
        run({"--sweep", "--freq", "12GHz", "freq=12,24GHz", "D=50", "L=34", "Vs=8", "dc=7"});
    ASSERT_EQ(band.status, 0) << band.err;
    const auto rows = rows_of(band.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("D"), "50");
    EXPECT_EQ(rows[1].at("D"), "100");
    EXPECT_EQ(rows[1].at("L"), "68");
    EXPECT_EQ(rows[0].at("D_m"), rows[1].at("D_m"));
    EXPECT_NEAR(number(rows[0], "D_m"), 50 * 299792458.0 / 12e9, 1e-9);
}

TEST(Band, MalformedSweepIsAnArgumentError) {
    const struct {
        std::vector<std::string> args;
        const char* names;
    } cases[] = {
        {{"freq=10.7:12.75:0.05", "D=1.2m"}, "a frequency needs a unit on its last number"},
        {{"freq=10,12GHz"}, "D is in wavelengths, which needs --freq"},
        {{"freq=10,12GHz", "scale=1,2", "--freq", "11GHz"}, "give one of them"},
        {{"freq=0,12GHz", "--freq", "11GHz"}, "'freq=0,12GHz': a frequency must be above 0"},
        {{"freq=10MHz,12GHz", "--freq", "11GHz"}, "one unit for all the frequencies"},
        {{"D=1.2m"}, "'D=1.2m': a length with a unit needs a frequency"},
        {{"ThetaE=10deg", "--freq", "11GHz"}, "ThetaE"},
        {{"--freq", "11GHz", "--freq", "12GHz"}, "--freq is given twice"},
        {{"--freq", "-11GHz"}, "'-11GHz' must be above 0"},
    };
    for (const auto& c : cases) {
        const ProgramRun r = run(with({"--sweep"}, c.args));
        EXPECT_EQ(r.status, 2) << c.names;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
