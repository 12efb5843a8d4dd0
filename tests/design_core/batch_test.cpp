#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/batch_commands.h"
#include "design_fixture.h"

namespace {

// One run of batch_main with its two streams captured.
struct BatchRun {
    int status = 0;
    std::string out, err;
};

BatchRun batch_command(const char* command, std::vector<std::string> args) {
    args.insert(args.begin(), {"vortan", command});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    char *out_text = nullptr, *err_text = nullptr;
    size_t out_size = 0, err_size = 0;
    std::FILE* out = open_memstream(&out_text, &out_size);
    std::FILE* err = open_memstream(&err_text, &err_size);
    BatchRun r;
    r.status = batch_main(static_cast<int>(args.size()), argv.data(), out, err);
    std::fclose(out);
    std::fclose(err);
    r.out = out_text;
    r.err = err_text;
    std::free(out_text);
    std::free(err_text);
    return r;
}

BatchRun batch(std::vector<std::string> args) {
    return batch_command("--solve", std::move(args));
}

class Batch : public DesignCore {};

// The parameter panel of the start-up Gregorian design; the values are the solver's
// check values (alpha -0.32594 rad, 2c = 27.912, Feq = 25 / tan 7 deg).
TEST_F(Batch, StartupPanel) {
    const BatchRun r = batch({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Paraboloid Offset (do)=61.813\n"
                     "Subreflector Tilt (beta)= 5.1558\n"
                     "Eccentricity (e)= 0.5701\n"
                     "Feed Direction (alpha)= -18.68\n"
                     "Interfocal Distance (2c)= 27.912\n"
                     "Paraboloid Focal Length (F)= 57.143\n"
                     "Subreflector Height (Vs)=15.00\n"
                     "Clearance (dc)=14.00\n"
                     "Feed Edge Angle (ThetaE)= 14.00\n"
                     "System Focal Length (Feq)= 203.61\n");
}

TEST_F(Batch, TypedValuesAndState) {
    const BatchRun cassegrain = batch({"Cassegrain", "D=100", "Tf=10"});
    EXPECT_EQ(cassegrain.status, 0);
    EXPECT_EQ(cassegrain.out.rfind("Paraboloid Offset (do)=81.361\n", 0), 0u) << cassegrain.out;

    const BatchRun state = batch({"ThetaP=2", "PhiCut=0", "--state"});
    EXPECT_EQ(state.status, 0);
    EXPECT_NE(state.out.find("\nsigma = 1\n"), std::string::npos);
    EXPECT_NE(state.out.find("\nphi = 0\n"), std::string::npos);
    EXPECT_NE(state.out.find("\nelevat = 0.0349065"), std::string::npos);
    EXPECT_EQ(state.out.find("Paraboloid Offset"), std::string::npos);
}

TEST_F(Batch, RefusedDesign) {
    const BatchRun r = batch({"D=3"}); // 10*d < L overwrites the diameter rule
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Why do you want to have an antenna this big?\n");

    const BatchRun wide = batch({"ThetaE=120"});
    EXPECT_EQ(wide.status, 1);
    EXPECT_EQ(wide.err, "If you really want blockage, go for a symmetric design.\n");
}

TEST_F(Batch, MalformedArguments) {
    const char* const bad[] = {"X=1",    "D=abc",    "D=12x",     "D=",       "L=inf",
                               "Vs=nan", "Tf=100.5", "Tf=-1",     "ThetaE=0", "ThetaE=-3",
                               "D=1e39", "dc=1e-40", "gregorian", "--table"};
    for (const char* arg : bad) {
        const BatchRun r = batch({"D=100", arg});
        EXPECT_EQ(r.status, 2) << arg;
        EXPECT_EQ(r.out, "") << arg;
        const std::string first_line = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(first_line.find(std::string("'") + arg + "'"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(solve_usage_text), std::string::npos) << arg;
    }
}

TEST_F(Batch, TheEdgeCasesOfTheTaperAreAccepted) {
    for (const char* taper : {"Tf=0", "Tf=100"})
        EXPECT_EQ(batch({taper}).status, 0) << taper;
}

TEST_F(Batch, TableOptionOnlyWhereAccepted) {
    char name[] = "vortan", cmd[] = "--pattern", table[] = "--table", file[] = "cut.dat";
    char* argv[] = {name, cmd, table, file};
    DesignArgs args;
    ASSERT_TRUE(parse_design_args(4, argv, 2, TableOption::Accepted, args, stderr));
    EXPECT_STREQ(args.table, "cut.dat");
    EXPECT_EQ(args.d, 100.0f);
    EXPECT_EQ(args.phi_deg, 90.0f);
}

} // namespace

// The figure lines of the full cut and of the boresight value, as the gain display
// writes them, and the pattern table beside them.
TEST_F(Batch, PatternCommands) {
    const BatchRun full = batch_command("--pattern", {"--table", "-"});
    ASSERT_EQ(full.status, 0) << full.err;
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = full.out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(full.out.substr(at, nl - at));
    ASSERT_EQ(lines.size(), 3u + 2u + 101u);
    double gain = 0, efficiency = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "Gain=%lf  dBi,  Eff=%lf %%", &gain, &efficiency), 2);
    // A 100-wavelength aperture: 49.94 dBi uniform; a 10 dB taper keeps most of it.
    EXPECT_GT(gain, 47.0);
    EXPECT_LT(gain, 49.94);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 2), " %");
    EXPECT_EQ(lines[1].rfind("HPBW=", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("SLL =", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "Angle (deg)\t\tCo-pol Gain (dB)\tCross-pol Gain (dB)");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5].rfind("-3.0000\t\t\t", 0), 0u) << lines[5];
    EXPECT_EQ(lines[105].rfind("3.0000\t\t\t", 0), 0u) << lines[105];

    const BatchRun quick = batch_command("--boresight", {"Cassegrain"});
    ASSERT_EQ(quick.status, 0) << quick.err;
    EXPECT_EQ(quick.out.rfind("Gain=", 0), 0u);
    EXPECT_NE(quick.out.find("\nSpillover Loss ="), std::string::npos);
    EXPECT_EQ(std::count(quick.out.begin(), quick.out.end(), '\n'), 2);
}

TEST_F(Batch, PatternCommandErrors) {
    EXPECT_EQ(batch_command("--boresight", {"--table", "-"}).status, 2);
    EXPECT_EQ(batch_command("--pattern", {"--table"}).status, 2);
    const BatchRun refused = batch_command("--pattern", {"D=3"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Why do you want to have an antenna this big?\n");
    const BatchRun unwritable = batch_command("--pattern", {"--table", "/nonexistent/x.dat"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("/nonexistent/x.dat"), std::string::npos);
}
