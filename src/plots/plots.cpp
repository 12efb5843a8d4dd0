/*
 * Turns a set of curves or a gain cut into a PNG in a fixed sequence: check the input, load Cairo,
 * create a canvas, fix the axis ranges, draw, save. Cairo is reached through the function table
 * that cairo() returns, so loading has to succeed before a Canvas is constructed. The Frame holds
 * the plot area and the data ranges, and must be final before the first drawing call because the
 * helpers take their pixel positions from it. The helpers share one Cairo context, so colour, line
 * width and path left by one step carry over into the next unless saved or set again. Curves are
 * drawn under a clip to the plot area, the legend goes on last, and the finished image is streamed
 * through a SafeFile.
 */
#include "plots/plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <cairo.h>

#include "numeric/constants.h"
#include "safefile/safe_file.h"

#include "cairo_api.h"

namespace plots {

// Distinct on white and from each other (Tableau 10, then two darker tones).
const Rgb curve_colours[max_curves] = {
    {0.122, 0.467, 0.706}, {1.000, 0.498, 0.055}, {0.173, 0.627, 0.173}, {0.839, 0.153, 0.157},
    {0.580, 0.404, 0.741}, {0.549, 0.337, 0.294}, {0.890, 0.467, 0.761}, {0.498, 0.498, 0.498},
    {0.737, 0.741, 0.133}, {0.090, 0.745, 0.812}, {0.000, 0.200, 0.400}, {0.400, 0.000, 0.200}};

namespace {

// With a left axis alone the plot area runs from x = 110 to 1240 and y = 70 to 710; a right axis
// pulls the right edge in to 1170 to leave room for its numbers and title.
constexpr double left_margin = 110, right_margin_single = 40, right_margin_double = 110;
constexpr double top_margin = 70, bottom_margin = 90;

// Axis limits in data units. Frame divides by hi - lo, so the two must differ; range_of sees to
// that for the data it is given.
struct Range {
    double lo = 0, hi = 1;
};

// A range around the finite values, widened a little; a single value gets a unit span.
Range range_of(const std::vector<double>& values, double pad_fraction) {
    // Starting inverted makes "nothing finite seen" recognisable: lo stays above hi, and the range
    // falls back to 0 ... 1.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (!(lo <= hi)) return {0, 1};
    // The threshold is relative for values above 1, so rounding noise in a constant curve is not
    // stretched over the whole axis. A constant 40 gives half = 2 and the range 38 ... 42; a
    // constant 3 gives 2.5 ... 3.5.
    if (!(hi - lo > 1e-12 * std::max(1.0, std::fabs(hi)))) {
        const double half = std::max(0.5, std::fabs(hi) * 0.05);
        return {lo - half, hi + half};
    }
    // For values 0 ... 100 and a fraction of 0.08 the range becomes -8 ... 108.
    const double pad = (hi - lo) * pad_fraction;
    return {lo - pad, hi + pad};
}

// Formats a tick with just the decimals its step needs; step must be positive. A step of 0.5 has
// log10 = -0.301, floored to -1, so one decimal; a step of 20 gives none. The 1e-9 keeps a step a
// hair under 0.1 from being floored to -2 and gaining a decimal.
std::string tick_text(double v, double step) {
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    char text[48];
    // A tick meant to be zero may come out as a tiny negative number, which would print as "-0.0";
    // anything far smaller than a step is printed as plain zero.
    std::snprintf(text, sizeof text, "%.*f", std::min(decimals, 10),
                  std::fabs(v) < step * 1e-9 ? 0.0 : v);
    return text;
}

// Cairo loaded before a plot is drawn; false with the reason when it cannot be: nothing is
// written then.
bool cairo_loaded(const std::string& path, std::string& error) {
    std::string why;
    if (load_cairo(why)) return true;
    error = "cannot draw " + path + ": " + why;
    return false;
}

// Owns the image surface and its drawing context. Copying is deleted because two copies would
// release the same pair twice.
class Canvas {
  public:
    Canvas() {
        surface_ = cairo().image_surface_create(CAIRO_FORMAT_ARGB32, plot_width, plot_height);
        cr_ = cairo().create(surface_);
        cairo().set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
        // A new ARGB surface is transparent; painting it white gives the report an opaque page.
        cairo().set_source_rgb(cr_, 1, 1, 1);
        cairo().paint(cr_);
        cairo().select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                 CAIRO_FONT_WEIGHT_NORMAL);
    }
    ~Canvas() {
        cairo().destroy(cr_);
        cairo().surface_destroy(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // Borrowed: the context stays owned by the Canvas and is valid as long as it lives.
    cairo_t* cr() { return cr_; }

    // Writes the PNG through a SafeFile: a file complete or not at all, a link followed
    // and kept, a device or a pipe written where it stands.
    bool save(const std::string& path, std::string& error) {
        cairo().surface_flush(surface_);
        // A return before commit() leaves the clean-up to the SafeFile destructor, which removes
        // the temporary.
        output::SafeFile f;
        if (!f.open(path, "wb")) {
            error = "cannot create " + path + ": " + std::strerror(f.error());
            return false;
        }
        // Cairo takes a plain function pointer, so the lambda captures nothing and receives the
        // file through the closure argument.
        const cairo_status_t st = cairo().surface_write_to_png_stream(
            surface_,
            [](void* closure, const unsigned char* data, unsigned int length) {
                auto* file = static_cast<output::SafeFile*>(closure);
                file->write(data, length);
                // An error status stops Cairo from sending more data; the errno of the failed
                // write stays in the SafeFile for the message below.
                return file->ok() ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
            },
            &f);
        if (st != CAIRO_STATUS_SUCCESS && st != CAIRO_STATUS_WRITE_ERROR) {
            // Cairo's own failure: the file is discarded, the name keeps what it held.
            error = "cannot write " + path + ": " + cairo().status_to_string(st);
            return false;
        }
        // SafeFile keeps its first error, so this does not overwrite one recorded in the callback;
        // it makes sure that commit() refuses the incomplete image.
        if (st != CAIRO_STATUS_SUCCESS) f.fail();
        if (f.commit()) return true;
        error = "cannot write " + path + ": " + std::strerror(f.error());
        return false;
    }

    // Places s relative to (x, y). align_x 0 starts the text there, 0.5 centres it and 1 ends it
    // there; align_y 0 puts the baseline at y, 1 a full text height below it. The rotation turns
    // about (x, y), so the alignment applies along the turned text.
    void text(double x, double y, const std::string& s, double size, double align_x, double align_y,
              double angle = 0) {
        cairo().save(cr_);
        cairo().set_font_size(cr_, size);
        cairo_text_extents_t ext;
        cairo().text_extents(cr_, s.c_str(), &ext);
        cairo().translate(cr_, x, y);
        cairo().rotate(cr_, angle);
        // Subtracting x_bearing aligns the visible ink, not the pen origin. With a width of 40, a
        // bearing of 2 and align_x 0.5 the pen starts at -22 and the ink spans -20 ... 20.
        cairo().move_to(cr_, -ext.width * align_x - ext.x_bearing, ext.height * align_y);
        cairo().show_text(cr_, s.c_str());
        cairo().new_path(cr_); // no current point left for the next path to join
        cairo().restore(cr_);
    }

    // Returns the pen advance, which includes the side bearings and trailing spaces, unlike the
    // ink width used in text().
    double text_width(const std::string& s, double size) {
        cairo().save(cr_);
        cairo().set_font_size(cr_, size);
        cairo_text_extents_t ext;
        cairo().text_extents(cr_, s.c_str(), &ext);
        cairo().restore(cr_);
        return ext.x_advance;
    }

  private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// The plot area and its mapping from data to pixels.
struct Frame {
    double x0 = left_margin, y0 = top_margin, x1 = plot_width - right_margin_single,
           y1 = plot_height - bottom_margin;
    Range xr, yr[2];
    // Linear and unclamped: a value outside the range maps outside the plot area.
    double px(double x) const { return x0 + (x - xr.lo) / (xr.hi - xr.lo) * (x1 - x0); }
    // Cairo's y grows downwards, so lo lands on the bottom edge y1 and hi on the top edge y0. With
    // a range of 0 ... 60, the value 30 maps to 710 - 0.5 × 640 = 390.
    double py(double y, int axis) const {
        const Range& r = yr[axis];
        return y1 - (y - r.lo) / (r.hi - r.lo) * (y1 - y0);
    }
};

void set_colour(cairo_t* cr, const Rgb& c) {
    cairo().set_source_rgb(cr, c.r, c.g, c.b);
}

// Grid, frame, ticks and labels; the right axis only when it has a label.
void draw_axes(Canvas& cv, const Frame& f, const std::string& x_label,
               const std::string (&y_label)[2], bool right_axis) {
    cairo_t* cr = cv.cr();
    const std::vector<double> xt = nice_ticks(f.xr.lo, f.xr.hi, 10);
    const std::vector<double> yt = nice_ticks(f.yr[0].lo, f.yr[0].hi, 8);
    cairo().set_line_width(cr, 1);
    cairo().set_source_rgb(cr, 0.88, 0.88, 0.88);
    for (double x : xt) {
        // The half pixel centres a line of width 1 on a pixel column, so it is not smeared over
        // two.
        cairo().move_to(cr, std::round(f.px(x)) + 0.5, f.y0);
        cairo().line_to(cr, std::round(f.px(x)) + 0.5, f.y1);
    }
    for (double y : yt) {
        cairo().move_to(cr, f.x0, std::round(f.py(y, 0)) + 0.5);
        cairo().line_to(cr, f.x1, std::round(f.py(y, 0)) + 0.5);
    }
    // The grid is stroked before the frame so that the darker frame lies over the line ends.
    cairo().stroke(cr);

    cairo().set_source_rgb(cr, 0, 0, 0);
    cairo().set_line_width(cr, 1.5);
    cairo().rectangle(cr, f.x0, f.y0, f.x1 - f.x0, f.y1 - f.y0);
    cairo().stroke(cr);
    const double xstep = xt.size() > 1 ? xt[1] - xt[0] : 1;
    for (double x : xt) {
        cairo().move_to(cr, f.px(x), f.y1);
        cairo().line_to(cr, f.px(x), f.y1 + 8);
        cv.text(f.px(x), f.y1 + 14, tick_text(x, xstep), 16, 0.5, 1);
    }
    const double ystep = yt.size() > 1 ? yt[1] - yt[0] : 1;
    for (double y : yt) {
        cairo().move_to(cr, f.x0, f.py(y, 0));
        cairo().line_to(cr, f.x0 - 8, f.py(y, 0));
        cv.text(f.x0 - 12, f.py(y, 0), tick_text(y, ystep), 16, 1, 0.5);
    }
    cairo().stroke(cr);
    cv.text((f.x0 + f.x1) / 2, plot_height - 30, x_label, 20, 0.5, 0);
    // Positive angles turn clockwise on the page, so this title reads upwards and the right one
    // downwards.
    cv.text(30, (f.y0 + f.y1) / 2, y_label[0], 20, 0.5, 0, -constants::pi / 2);
    // The flag alone decides: an empty right label still leaves that axis numbered.
    if (!right_axis) return;
    // The right axis gets its own round steps. The horizontal grid follows the left axis, so the
    // right numbers need not fall on grid lines.
    const std::vector<double> rt = nice_ticks(f.yr[1].lo, f.yr[1].hi, 8);
    const double rstep = rt.size() > 1 ? rt[1] - rt[0] : 1;
    for (double y : rt) {
        cairo().move_to(cr, f.x1, f.py(y, 1));
        cairo().line_to(cr, f.x1 + 8, f.py(y, 1));
        cv.text(f.x1 + 12, f.py(y, 1), tick_text(y, rstep), 16, 0, 0.5);
    }
    cairo().stroke(cr);
    cv.text(plot_width - 30, (f.y0 + f.y1) / 2, y_label[1], 20, 0.5, 0, constants::pi / 2);
}

// A curve with its gaps: a NaN (or a point off the axis) lifts the pen; lone points
// show as dots.
void draw_curve(cairo_t* cr, const Frame& f, const std::vector<double>& x,
                const std::vector<double>& y, int axis, const Rgb& colour, double width,
                bool dots) {
    set_colour(cr, colour);
    cairo().set_line_width(cr, width);
    cairo().set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo().set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    bool pen = false;
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        // Non-finite values break the line. A finite value beyond the axis range is still joined
        // up, and the caller's clip rectangle cuts off what leaves the plot area.
        if (!std::isfinite(y[i]) || !std::isfinite(x[i])) {
            pen = false;
            continue;
        }
        const double X = f.px(x[i]), Y = f.py(y[i], axis);
        // The ends of the vector count as gaps, so a single sample, or the 5 in NaN, 5, NaN, is
        // lone. A bare move_to would leave nothing to stroke.
        const bool lone =
            (i == 0 || !std::isfinite(y[i - 1])) && (i + 1 >= y.size() || !std::isfinite(y[i + 1]));
        if (pen) {
            cairo().line_to(cr, X, Y);
        } else {
            cairo().move_to(cr, X, Y);
            pen = true;
        }
        if (lone) cairo().line_to(cr, X, Y); // a round cap makes it a dot
    }
    cairo().stroke(cr);
    if (!dots) return;
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (!std::isfinite(y[i]) || !std::isfinite(x[i])) continue;
        // Without a fresh path, the arc would be joined to an earlier current point by a straight
        // line.
        cairo().new_path(cr);
        cairo().arc(cr, f.px(x[i]), f.py(y[i], axis), width + 1.5, 0, 2 * constants::pi);
        cairo().fill(cr);
    }
}

// Marks the curve's best point; returns its text for the legend ("" when none).
std::string draw_best(Canvas& cv, const Frame& f, const Curve& c, const Rgb& colour) {
    if (c.best == Best::none) return "";
    // The size of y serves as "none found yet", and remains so if no finite value turns up. The
    // comparisons are strict, so the first of equal extremes is marked.
    std::size_t at = c.y.size();
    for (std::size_t i = 0; i < c.y.size() && i < c.x.size(); ++i) {
        if (!std::isfinite(c.y[i])) continue;
        if (at == c.y.size() || (c.best == Best::max ? c.y[i] > c.y[at] : c.y[i] < c.y[at])) at = i;
    }
    if (at == c.y.size()) return "";
    cairo_t* cr = cv.cr();
    const double X = f.px(c.x[at]), Y = f.py(c.y[at], c.axis);
    cairo().new_path(cr);
    cairo().set_line_width(cr, 2.5);
    cairo().set_source_rgb(cr, 0, 0, 0);
    cairo().arc(cr, X, Y, 9, 0, 2 * constants::pi);
    cairo().stroke(cr);
    set_colour(cr, colour);
    cairo().arc(cr, X, Y, 5, 0, 2 * constants::pi);
    cairo().fill(cr);
    char text[96];
    // Four significant digits: a maximum of 45.2345 at 1.5 reads "max 45.23 at 1.5".
    std::snprintf(text, sizeof text, "%s %.4g at %.4g", c.best == Best::max ? "max" : "min",
                  c.y[at], c.x[at]);
    return text;
}

// One legend row. With line false the text starts at the left edge without a swatch, and colour is
// not used.
struct LegendEntry {
    std::string label;
    Rgb colour;
    bool line = true;
};

// A white box of entries in the plot area's upper right corner (or lower right).
void draw_legend(Canvas& cv, const Frame& f, const std::vector<LegendEntry>& entries, bool bottom) {
    cairo_t* cr = cv.cr();
    const double size = 16, row = 24, swatch = 36;
    double width = 0;
    for (const LegendEntry& e : entries)
        width = std::max(width, cv.text_width(e.label, size) + (e.line ? swatch + 10 : 0));
    // The width is that of the widest row plus 12 pixels each side; three entries give a height of
    // 3 × 24 + 14 = 86.
    const double w = width + 24, h = row * double(entries.size()) + 14;
    const double x = f.x1 - w - 12, y = bottom ? f.y1 - h - 12 : f.y0 + 12;
    cairo().rectangle(cr, x, y, w, h);
    cairo().set_source_rgba(cr, 1, 1, 1, 0.92);
    // The path is kept so that the same rectangle can be stroked as the border. The fill is
    // slightly translucent, so curves beneath it stay faintly visible.
    cairo().fill_preserve(cr);
    cairo().set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo().set_line_width(cr, 1);
    cairo().stroke(cr);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // The middle of row k: the first lies 7 + 12 = 19 pixels below the top of the box. Swatch
        // and text are both centred on it.
        const double cy = y + 7 + row * (double(k) + 0.5);
        double tx = x + 12;
        if (entries[k].line) {
            set_colour(cr, entries[k].colour);
            cairo().set_line_width(cr, 3);
            cairo().move_to(cr, tx, cy);
            cairo().line_to(cr, tx + swatch, cy);
            cairo().stroke(cr);
            tx += swatch + 10;
        }
        cairo().set_source_rgb(cr, 0, 0, 0);
        cv.text(tx, cy, entries[k].label, size, 0, 0.5);
    }
}

} // namespace

// The raw step is split into a power of ten and a factor, which is rounded to 1, 2, 5 or 10. For
// 38 ... 42 and target 8 the raw step is 0.5, the factor 5, and the ticks are 38, 38.5 ... 42. The
// count may differ from target: -8 ... 108 gives step 10 and eleven ticks.
std::vector<double> nice_ticks(double lo, double hi, int target) {
    std::vector<double> ticks;
    // A reversed, empty or non-finite range yields no ticks, so callers must not assume a first
    // element.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || target < 1) return ticks;
    const double raw = (hi - lo) / target;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    const double step = (norm < 1.5 ? 1 : norm < 3 ? 2 : norm < 7 ? 5 : 10) * mag;
    // Ticks are counted in whole steps. The small slack keeps a tick that sits exactly on lo when
    // the division rounds slightly upwards.
    const double first = std::ceil(lo / step - 1e-9);
    // Multiplying k by step avoids the error that repeated addition would build up; the cap of 200
    // bounds the loop.
    for (double k = first; k * step <= hi + step * 1e-9 && ticks.size() < 200; k += 1)
        ticks.push_back(k * step);
    return ticks;
}

bool draw_tradeoff_plot(const TradeoffPlot& plot, const std::string& path, std::string& error) {
    if (plot.curves.empty()) {
        error = "nothing to plot";
        return false;
    }
    // The curve index also selects the colour, so this check keeps the index inside curve_colours.
    if (plot.curves.size() > static_cast<std::size_t>(max_curves)) {
        error = "more than 12 curves";
        return false;
    }
    // Values are pooled per axis so that curves sharing an axis share one scale; the x values of
    // both axes go into a single range.
    bool right = false;
    std::vector<double> xs, ys[2];
    for (const Curve& c : plot.curves) {
        const int axis = c.axis == 1 ? 1 : 0;
        right = right || axis == 1;
        xs.insert(xs.end(), c.x.begin(), c.x.end());
        ys[axis].insert(ys[axis].end(), c.y.begin(), c.y.end());
    }
    if (!cairo_loaded(path, error)) return false;
    Canvas cv;
    Frame f;
    // Has to happen before anything is drawn, since grid, curves and legend take their right edge
    // from it.
    if (right) f.x1 = plot_width - right_margin_double;
    f.xr = range_of(xs, 0.02);
    f.yr[0] = range_of(ys[0], 0.08);
    f.yr[1] = range_of(ys[1], 0.08);
    draw_axes(cv, f, plot.x_label, plot.y_label, right);
    cv.text(plot_width / 2.0, 30, plot.title, 22, 0.5, 0.5);

    cairo_t* cr = cv.cr();
    // Saved so that the clip can be lifted again; Cairo can otherwise only shrink a clip region.
    cairo().save(cr);
    cairo().rectangle(cr, f.x0, f.y0, f.x1 - f.x0, f.y1 - f.y0);
    cairo().clip(cr);
    std::vector<LegendEntry> legend;
    for (std::size_t k = 0; k < plot.curves.size(); ++k) {
        const Curve& c = plot.curves[k];
        // Samples are dotted up to 80 points; beyond that the dots would run together along the
        // line.
        const bool dots = c.x.size() <= 80;
        draw_curve(cr, f, c.x, c.y, c.axis == 1 ? 1 : 0, curve_colours[k], 2.5, dots);
        legend.push_back({c.label, curve_colours[k], true});
    }
    cairo().restore(cr);
    // A second pass, after the clip is lifted: the markers lie over the curves, and a ring near
    // the frame is not cut off. Entry k of the legend belongs to curve k.
    for (std::size_t k = 0; k < plot.curves.size(); ++k) {
        const std::string best = draw_best(cv, f, plot.curves[k], curve_colours[k]);
        if (!best.empty()) legend[k].label += "  (" + best + ")";
    }
    // Comes after the best values are appended, because the box is sized from the finished labels.
    draw_legend(cv, f, legend, false);
    return cv.save(path, error);
}

bool plot_gain_cut(const GainCutPlot& cut, const std::string& path, std::string& error) {
    if (cut.theta_deg.size() < 2) {
        error = "a gain cut needs at least two samples";
        return false;
    }
    if (!cairo_loaded(path, error)) return false;
    Canvas cv;
    Frame f;
    // No padding: the cut fills the full width of the plot area.
    f.xr = range_of(cut.theta_deg, 0);
    // Sixty dB down from the decade above the peak, as the program's own display frames it.
    const double top = std::isfinite(cut.max_dBi) ? std::ceil(cut.max_dBi / 10) * 10 : 0;
    // A peak of 43.2 dBi gives the axis -10 ... 50; one of exactly 40 gives -20 ... 40, with the
    // peak on the top edge. A non-finite peak gives -60 ... 0.
    f.yr[0] = {top - 60, top};
    const std::string labels[2] = {"Gain (dBi)", ""};
    draw_axes(cv, f, "Theta (deg)", labels, false);
    cv.text(plot_width / 2.0, 30, cut.title, 22, 0.5, 0.5);

    const Rgb co = curve_colours[0], cross = curve_colours[3];
    cairo_t* cr = cv.cr();
    cairo().save(cr);
    cairo().rectangle(cr, f.x0, f.y0, f.x1 - f.x0, f.y1 - f.y0);
    cairo().clip(cr);
    draw_curve(cr, f, cut.theta_deg, cut.co_dBi, 0, co, 2.5, false);
    draw_curve(cr, f, cut.theta_deg, cut.cross_dBi, 0, cross, 2, false);

    // The half-power width: dashed verticals at the crossings and the level between them.
    const double level = cut.max_dBi - 3.0103;
    // Crossings left at their default 0, or in reverse order, draw no width marks. The level lies
    // 3.0103 dB under the peak, which is half the power.
    if (std::isfinite(level) && cut.hpbw_right_deg > cut.hpbw_left_deg) {
        const double dash[] = {8, 5};
        cairo().set_dash(cr, dash, 2, 0);
        cairo().set_line_width(cr, 1.5);
        cairo().set_source_rgb(cr, 0.2, 0.2, 0.2);
        for (double x : {cut.hpbw_left_deg, cut.hpbw_right_deg}) {
            // Each vertical starts 40 pixels above the half-power level and runs down to the theta
            // axis.
            cairo().move_to(cr, f.px(x), f.py(level, 0) - 40);
            cairo().line_to(cr, f.px(x), f.y1);
        }
        cairo().move_to(cr, f.px(cut.hpbw_left_deg), f.py(level, 0));
        cairo().line_to(cr, f.px(cut.hpbw_right_deg), f.py(level, 0));
        cairo().stroke(cr);
        cairo().set_dash(cr, nullptr, 0, 0);
        char text[64];
        // When a crossing ran off the cut, the difference is a lower bound, hence the "> " before
        // the number.
        std::snprintf(text, sizeof text, "-3 dB width %s%.3f deg", cut.hpbw_open ? "> " : "",
                      cut.hpbw_right_deg - cut.hpbw_left_deg);
        cv.text((f.px(cut.hpbw_left_deg) + f.px(cut.hpbw_right_deg)) / 2, f.py(level, 0) + 10, text,
                15, 0.5, 1);
    }
    cairo().restore(cr);

    std::vector<LegendEntry> legend = {{"co-polar", co, true}, {"cross-polar", cross, true}};
    // The figures of merit follow the two curve entries as plain text rows without a swatch.
    for (const std::string& line : cut.figure_lines)
        legend.push_back({line, {0, 0, 0}, false});
    draw_legend(cv, f, legend, false);
    return cv.save(path, error);
}

} // namespace plots
