#include "numeric/checked_math.h"

#include <cfenv>
#include <cmath>

#include "numeric/arithmetic_traps.h"

namespace {

int default_handler(struct exception* e) {
    apply_matherr_retval(e);
    return 1;
}

// Per thread: the interactive program installs its handler on its own thread, and a
// study's worker threads keep the default and count their own reports.
thread_local matherr_handler current_handler = default_handler;
thread_local int report_count = 0;

double report(int type, const char* name, double a1, double a2, double library_value) {
    struct exception e {
        type, name, a1, a2, library_value
    };
    ++report_count;
    current_handler(&e);
    return e.retval;
}

// Computes f with every trap held, so that a range error shows up in the result
// instead of as a fault; the environment is restored with no flag left raised.
template <class F> double held(F f) {
    volatile double r = 0;
    {
        ArithmeticTrapsHeld traps;
        r = f();
    }
    return r;
}

// Classifies a result computed from finite arguments.
double finish(const char* name, double a1, double a2, double r) {
    if (std::isinf(r)) return report(MATHERR_OVERFLOW, name, a1, a2, r);
    if (r != 0.0 && std::fpclassify(r) == FP_SUBNORMAL) return 0.0;
    return r;
}

bool is_integer(double y) {
    return std::isfinite(y) && std::nearbyint(y) == y;
}

} // namespace

matherr_handler set_matherr_handler(matherr_handler h) {
    matherr_handler previous = current_handler;
    current_handler = h ? h : default_handler;
    return previous;
}

void apply_matherr_retval(struct exception* e) {
    if (e->type != MATHERR_TLOSS) e->retval = 0.0;
}

int matherr_report_count() {
    return report_count;
}
void reset_matherr_report_count() {
    report_count = 0;
}

namespace checked {

double sqrt(double x) {
    if (std::isnan(x) || x < 0) return report(MATHERR_DOMAIN, "sqrt", x, 0, NAN);
    return std::sqrt(x);
}

double log(double x) {
    if (std::isnan(x) || x < 0) return report(MATHERR_DOMAIN, "log", x, 0, NAN);
    if (x == 0) return report(MATHERR_SING, "log", x, 0, -HUGE_VAL);
    return std::log(x);
}

double log10(double x) {
    if (std::isnan(x) || x < 0) return report(MATHERR_DOMAIN, "log10", x, 0, NAN);
    if (x == 0) return report(MATHERR_SING, "log10", x, 0, -HUGE_VAL);
    return std::log10(x);
}

double pow(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return report(MATHERR_DOMAIN, "pow", x, y, NAN);
    if (x < 0 && !is_integer(y)) return report(MATHERR_DOMAIN, "pow", x, y, NAN);
    if (x == 0 && y < 0) return report(MATHERR_SING, "pow", x, y, HUGE_VAL);
    if (std::isinf(x) || std::isinf(y)) return held([&] { return std::pow(x, y); });
    return finish("pow", x, y, held([&] { return std::pow(x, y); }));
}

double acos(double x) {
    if (std::isnan(x) || x < -1 || x > 1) return report(MATHERR_DOMAIN, "acos", x, 0, NAN);
    return std::acos(x);
}

double asin(double x) {
    if (std::isnan(x) || x < -1 || x > 1) return report(MATHERR_DOMAIN, "asin", x, 0, NAN);
    return std::asin(x);
}

double exp(double x) {
    if (std::isnan(x)) return report(MATHERR_DOMAIN, "exp", x, 0, NAN);
    if (std::isinf(x)) return x > 0 ? report(MATHERR_OVERFLOW, "exp", x, 0, x) : 0.0;
    return finish("exp", x, 0, held([&] { return std::exp(x); }));
}

} // namespace checked
