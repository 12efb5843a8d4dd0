// Report plots drawn with Cairo into 1280 × 800 antialiased PNG files: the trade-off of a
// study and the gain cut of one design. (The program's own 16-colour frames are for its
// screen; these are for reports.) Cairo is loaded when the first plot is drawn.
#pragma once

#include <string>
#include <vector>

namespace plots {

constexpr int plot_width = 1280;
constexpr int plot_height = 800;

// The curve colours, in order (RGB, 0 ... 1); a plot holds at most max_curves curves.
constexpr int max_curves = 12;
struct Rgb {
    double r, g, b;
};
extern const Rgb curve_colours[max_curves];

enum class Best { none, max, min };

// One curve: y against x; a NaN y is a gap (a refused design).
struct Curve {
    std::string label;
    std::vector<double> x, y;
    int axis = 0; // 0: left y axis, 1: right y axis
    Best best = Best::none;
};

struct TradeoffPlot {
    std::string title;
    std::string x_label;
    std::string y_label[2]; // the left axis and, when some curve uses it, the right one
    std::vector<Curve> curves;
};

// Draws the plot into a PNG at path (a file is written complete or not at all).
// False with the reason when the plot holds no curve, too many, or the file cannot be
// written.
bool draw_tradeoff_plot(const TradeoffPlot& plot, const std::string& path, std::string& error);

// One design's gain cut.
struct GainCutPlot {
    std::string title;
    std::vector<double> theta_deg, co_dBi, cross_dBi;
    double max_dBi = 0;
    double hpbw_left_deg = 0, hpbw_right_deg = 0; // the −3 dB crossings
    bool hpbw_open = false;                       // a crossing ran off the cut
    std::vector<std::string> figure_lines;        // the figures of merit, for the legend
};

bool plot_gain_cut(const GainCutPlot& cut, const std::string& path, std::string& error);

// For the tests of a plot drawn without Cairo: the library that the next plot loads in
// place of libcairo.so.2 ("" restores it). Call it while no plot is being drawn.
void set_cairo_library_for_tests(const std::string& name);

// Tick positions for [lo, hi]: about `target` round steps (1, 2 or 5 × 10^k).
std::vector<double> nice_ticks(double lo, double hi, int target);

} // namespace plots
