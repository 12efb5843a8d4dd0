// The report plots, read back from their PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "plots/plots.h"

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> px; // 0xRRGGBB
    bool has(uint32_t rgb, int x0 = 0, int x1 = 1 << 30) const {
        for (int y = 0; y < height; ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
                if (px[std::size_t(y) * width + x] == rgb) return true;
        return false;
    }
    // The longest horizontal run of exactly this colour: the legend's swatches are 36 px,
    // the steep test curves leave none that long.
    std::size_t count(uint32_t rgb) const {
        return std::size_t(std::count(px.begin(), px.end(), rgb));
    }
    int longest_run(uint32_t rgb) const {
        int best = 0;
        for (int y = 0; y < height; ++y) {
            int run = 0;
            for (int x = 0; x < width; ++x) {
                run = px[std::size_t(y) * width + x] == rgb ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        return best;
    }
};

Image read_png(const std::string& path) {
    Image im;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        im.width = cairo_image_surface_get_width(s);
        im.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                im.px.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xffffff);
    }
    cairo_surface_destroy(s);
    return im;
}

uint32_t rgb(const plots::Rgb& c) {
    auto b = [](double v) { return uint32_t(std::lround(v * 255)); };
    return b(c.r) << 16 | b(c.g) << 8 | b(c.b);
}

std::string temp_png(const char* name) {
    return "/tmp/vortan-plots-" + std::to_string(getpid()) + "-" + name + ".png";
}

TEST(TradeoffPlot, EveryCurveInItsColourWithALegendAndGaps) {
    plots::TradeoffPlot p;
    p.title = "test";
    p.x_label = "x";
    p.y_label[0] = "left (dB)";
    p.y_label[1] = "right (%)";
    const int curves = 5;
    for (int c = 0; c < curves; ++c) {
        plots::Curve k;
        k.label = "curve " + std::to_string(c);
        k.axis = c == curves - 1 ? 1 : 0;
        k.best = c % 2 ? plots::Best::max : plots::Best::min;
        for (int i = 0; i <= 20; ++i) {
            k.x.push_back(i);
            // Steep lines; designs 9 ... 11 refused.
            k.y.push_back(i >= 9 && i <= 11 ? NAN : (c + 1) * 10.0 * i * (c % 2 ? 1 : -1));
        }
        p.curves.push_back(k);
    }
    const std::string path = temp_png("tradeoff");
    std::string error;
    ASSERT_TRUE(plots::draw_tradeoff_plot(p, path, error)) << error;
    const Image im = read_png(path);
    std::remove(path.c_str());
    EXPECT_EQ(im.width, 1280);
    EXPECT_EQ(im.height, 800);
    for (int c = 0; c < curves; ++c) {
        EXPECT_TRUE(im.has(rgb(plots::curve_colours[c]))) << c;
        EXPECT_GE(im.longest_run(rgb(plots::curve_colours[c])), 30) << "legend swatch " << c;
    }
    EXPECT_FALSE(im.has(rgb(plots::curve_colours[curves]))); // no sixth curve drawn
    // The gap: the plot area between x = 9 and x = 11 holds no curve colour.
    // x maps linearly over 0 ... 20 padded by 2 % into 110 ... 1170 (a right axis).
    const double x0 = 110, x1 = 1280 - 110, lo = -0.4, hi = 20.4;
    const int g0 = int((9.3 - lo) / (hi - lo) * (x1 - x0) + x0),
              g1 = int((10.7 - lo) / (hi - lo) * (x1 - x0) + x0);
    for (int c = 0; c < curves - 1; ++c) // the last curve's legend may not overlap the gap
        EXPECT_FALSE(im.has(rgb(plots::curve_colours[c]), g0, g1)) << c;
}

TEST(TradeoffPlot, RefusesTooManyCurvesAndUnwritableFiles) {
    plots::TradeoffPlot p;
    for (int c = 0; c < 13; ++c)
        p.curves.push_back(plots::Curve{"c", {0, 1}, {0, 1}, 0, plots::Best::none});
    std::string error;
    EXPECT_FALSE(plots::draw_tradeoff_plot(p, temp_png("many"), error));
    EXPECT_NE(error.find("12"), std::string::npos);
    p.curves.resize(1);
    EXPECT_FALSE(plots::draw_tradeoff_plot(p, "/nonexistent/dir/p.png", error));
    EXPECT_NE(error.find("/nonexistent/dir/p.png"), std::string::npos);
    // A flat curve, a single value and no finite value at all still draw.
    p.curves = {plots::Curve{"flat", {1, 1}, {5, 5}, 0, plots::Best::max},
                plots::Curve{"none", {2}, {NAN}, 0, plots::Best::min}};
    const std::string path = temp_png("degenerate");
    EXPECT_TRUE(plots::draw_tradeoff_plot(p, path, error)) << error;
    EXPECT_EQ(read_png(path).width, 1280);
    std::remove(path.c_str());
}

// Regression: the PNG was renamed over its path, so a link named as the plot became a
// regular file and the file it led to kept its old contents and lost its permissions.
TEST(TradeoffPlot, ALinkStaysAndTheFileItLeadsToReceivesThePlot) {
    char tmpl[] = "/tmp/vortan-plots-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, target = dir + "/target.png", link = dir + "/plot.png";
    if (std::FILE* f = std::fopen(target.c_str(), "w")) {
        std::fputs("old\n", f);
        std::fclose(f);
    }
    chmod(target.c_str(), 0640);
    ASSERT_EQ(symlink("target.png", link.c_str()), 0);
    plots::TradeoffPlot p;
    p.curves = {plots::Curve{"c", {0, 1}, {0, 1}, 0, plots::Best::none}};
    std::string error;
    ASSERT_TRUE(plots::draw_tradeoff_plot(p, link, error)) << error;
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read_png(target).width, 1280);
    std::remove(link.c_str());
    std::remove(target.c_str());
    EXPECT_EQ(rmdir(dir.c_str()), 0); // no temporary left beside them
}

TEST(GainCutPlot, CoAndCrossPolarCurvesWithTheirLegend) {
    plots::GainCutPlot cut;
    cut.title = "gain cut";
    for (int i = 0; i <= 100; ++i) {
        const double t = -3 + 0.06 * i;
        cut.theta_deg.push_back(t);
        cut.co_dBi.push_back(49 - 12 * t * t);
        cut.cross_dBi.push_back(i == 50 ? -200 : 10 - 4 * std::fabs(t));
    }
    cut.max_dBi = 49;
    cut.hpbw_left_deg = -0.5;
    cut.hpbw_right_deg = 0.5;
    cut.figure_lines = {"Gain=49.00  dBi,  Eff=81.00 %", "HPBW=1.000 deg,  Spl Ls =0.44 dB"};
    const std::string path = temp_png("cut");
    std::string error;
    ASSERT_TRUE(plots::plot_gain_cut(cut, path, error)) << error;
    const Image im = read_png(path);
    std::remove(path.c_str());
    EXPECT_EQ(im.width, 1280);
    EXPECT_EQ(im.height, 800);
    EXPECT_GE(im.longest_run(rgb(plots::curve_colours[0])), 30);
    EXPECT_GE(im.longest_run(rgb(plots::curve_colours[3])), 30);
}

// Cairo is loaded when a plot is drawn: a library that cannot be opened, or one without
// Cairo's functions, fails the plot with the loader's reason and writes nothing; the next
// plot loads it again.
TEST(Plots, WithoutCairoNothingIsWritten) {
    struct Case {
        const char* library;
        const char* reason;
    };
    const Case cases[] = {
        {"libvortan-no-such-cairo.so.2", "libvortan-no-such-cairo.so.2: cannot open"},
        {"libm.so.6", "cairo_"}, // loads, but holds no Cairo function
    };
    plots::TradeoffPlot p;
    p.curves = {plots::Curve{"c", {0, 1}, {0, 1}, 0, plots::Best::none}};
    plots::GainCutPlot cut;
    cut.theta_deg = {-1, 1};
    cut.co_dBi = cut.cross_dBi = {0, 0};
    const std::string dir = "/tmp/vortan-plots-" + std::to_string(getpid()) + "-nocairo";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const std::string path = dir + "/p.png";
    for (const Case& c : cases) {
        plots::set_cairo_library_for_tests(c.library);
        for (const bool tradeoff : {true, false}) {
            std::string error;
            EXPECT_FALSE(tradeoff ? plots::draw_tradeoff_plot(p, path, error)
                                  : plots::plot_gain_cut(cut, path, error));
            EXPECT_EQ(error.rfind("cannot draw " + path + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_EQ(rmdir(dir.c_str()), 0) << c.library << ": the folder holds a file";
            ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        }
    }
    plots::set_cairo_library_for_tests("");
    std::string error;
    EXPECT_TRUE(plots::plot_gain_cut(cut, path, error)) << error;
    EXPECT_EQ(read_png(path).width, 1280);
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

struct ProgramRun {
    int status = -1;
    std::string out;
};

// The program itself (VORTAN_EXE), its standard output captured, standard error dropped.
// Under the leak checker it is told of Fontconfig's caches as this program is.
ProgramRun run_program(const std::string& args) {
    const char* exe = std::getenv("VORTAN_EXE");
    ProgramRun r;
    if (!exe) return r;
    const std::string suppressions = temp_png("lsan") + ".supp";
    if (std::FILE* f = std::fopen(suppressions.c_str(), "w")) {
        std::fputs("leak:libfontconfig.so\n", f);
        std::fclose(f);
    }
    std::FILE* p = popen(
        ("LSAN_OPTIONS=suppressions=" + suppressions + " " + exe + " " + args + " 2>/dev/null")
            .c_str(),
        "r");
    if (!p) return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        r.out.append(buffer, n);
    const int st = pclose(p);
    std::remove(suppressions.c_str());
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// `vortan --pattern ... --plot FILE.png`: the figure lines as without it, and the cut drawn
// with both curves, their legend and the -3 dB marks.
TEST(GainCutPlot, ThePatternCommandDrawsItsCut) {
    ASSERT_NE(std::getenv("VORTAN_EXE"), nullptr) << "VORTAN_EXE names the program";
    const std::string design = "--pattern D=60 ThetaE=20 Tf=14 ThetaP=1 PhiCut=45";
    const std::string path = temp_png("pattern");
    const ProgramRun plain = run_program(design);
    const ProgramRun plotted = run_program(design + " --plot " + path);
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plotted.status, 0);
    EXPECT_EQ(plotted.out, plain.out);
    const Image im = read_png(path);
    std::remove(path.c_str());
    EXPECT_EQ(im.width, 1280);
    EXPECT_EQ(im.height, 800);
    const uint32_t co = rgb(plots::curve_colours[0]), cross = rgb(plots::curve_colours[3]);
    EXPECT_GE(im.longest_run(co), 30); // the legend's swatches
    EXPECT_GE(im.longest_run(cross), 30);
    EXPECT_GT(im.count(co), im.count(cross)); // the co-polar curve is drawn, and wider
    EXPECT_TRUE(im.has(0x333333));            // the dashed -3 dB marks

    struct Case {
        std::string args;
        int status;
    };
    const Case refused[] = {
        {"--boresight --plot " + path, 2},            // a full cut only
        {"--pattern --plot " + path + ".bmp", 2},     // PNG only
        {"--pattern --plot /nonexistent/cut.png", 1}, // cannot be written
        {"--pattern ThetaE=89 --plot " + path, 1},    // a refused design draws nothing
    };
    for (const Case& c : refused) {
        EXPECT_EQ(run_program(c.args).status, c.status) << c.args;
        EXPECT_NE(access(path.c_str(), F_OK), 0) << c.args;
        EXPECT_NE(access((path + ".bmp").c_str(), F_OK), 0) << c.args;
    }
}

TEST(NiceTicks, RoundSteps) {
    EXPECT_EQ(plots::nice_ticks(0, 10, 5), (std::vector<double>{0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(plots::nice_ticks(69.3, 82.1, 8).front(), 70);
    EXPECT_TRUE(plots::nice_ticks(1, 1, 5).empty());
    EXPECT_TRUE(plots::nice_ticks(0, NAN, 5).empty());
}

} // namespace
