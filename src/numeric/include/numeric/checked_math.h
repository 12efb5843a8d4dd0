// Elementary functions that detect their own domain, singularity and overflow errors.
//
// The C library here has no matherr hook, so the system's code calls these instead of
// the plain functions. Each checks its arguments before computing (with the traps on,
// the bad call itself would fault), fills an `exception` record, passes it to the
// installed matherr handler and returns the record's retval. Results that underflow
// to a subnormal are returned as 0 without a report, so that no denormal operand
// reaches later arithmetic.
#pragma once

// The math library's error record.
struct exception {
    int type;         // one of the MATHERR_* kinds below
    const char* name; // name of the failing function
    double arg1;
    double arg2;
    double retval; // what the function returns; the handler may replace it
};

enum {
    MATHERR_DOMAIN = 1,
    MATHERR_SING = 2,
    MATHERR_OVERFLOW = 3,
    MATHERR_UNDERFLOW = 4,
    MATHERR_TLOSS = 5,
    MATHERR_PLOSS = 6,
};

using matherr_handler = int (*)(struct exception* e);

// Installs the handler that every error detected on the calling thread is reported to;
// nullptr restores the default, which applies the retval rules without any notice.
// Returns the previous one. Each thread starts with the default handler.
matherr_handler set_matherr_handler(matherr_handler h);

// The retval rules shared by every handler: total loss of significance keeps the
// library's result, every other kind yields 0.
void apply_matherr_retval(struct exception* e);

// Number of errors reported on the calling thread since its last reset (for batch
// callers, studies and tests).
int matherr_report_count();
void reset_matherr_report_count();

namespace checked {
double sqrt(double x);
double log(double x);
double log10(double x);
double pow(double x, double y);
double acos(double x);
double asin(double x);
double exp(double x);
} // namespace checked
