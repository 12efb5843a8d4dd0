/*
 * Owns the single design record `ds` together with the static buffers its pointers refer to, fills
 * in the start-up values, and prints the numeric fields as text. A reset leaves the record's
 * pointers null, so allocate_export_buffers and build_message_table have to run again before the
 * export name, the pattern arrays or the messages are used through `ds`. The dump walks a table of
 * member pointers, so a new numeric field shows up there only once it is added to that table.
 */
#include "state/design_state.h"

#include <cmath>
#include <cstring>

#include "numeric/constants.h"

// The position is the message code: solved_row in the study code prints the index followed by this
// text, so reordering entries changes what a code means.
const char* const pat_err_text[PAT_ERR_COUNT] = {
    "If you really want blockage, go for a symmetric design.",
    "Why would you want an antenna like this?",
    "I want to see you design a good feed for this one.",
    "Why do you want to have an antenna this big?",
    "Design optimization not possible!",
};

DesignState ds;

namespace {
// The start-up allocations live for the whole run; static storage keeps them so.
char outfile_buffer[OUTFILE_SIZE];
float plot_x_buffer[MAX_POINTS];
float plot_y1_buffer[MAX_POINTS];
float plot_y2_buffer[MAX_POINTS];
char pat_err_buffers[PAT_ERR_COUNT][PAT_ERR_SIZE];
StateDumpExtra dump_extra = nullptr;
} // namespace

// The extra dump writer is not part of the record and stays registered across a reset.
void reset_design_state() {
    ds = DesignState{};
    std::memset(outfile_buffer, 0, sizeof outfile_buffer);
    std::memset(plot_x_buffer, 0, sizeof plot_x_buffer);
    std::memset(plot_y1_buffer, 0, sizeof plot_y1_buffer);
    std::memset(plot_y2_buffer, 0, sizeof plot_y2_buffer);
    std::memset(pat_err_buffers, 0, sizeof pat_err_buffers);
}

// Fields not assigned here keep their values; sigma, for one, stays 0 in a fresh record.
void assign_startup_inputs(DesignState& s) {
    s.x_decimal_digit = 2;
    s.y_decimal_digit = 0;
    s.num_x_int = 4;
    s.d = 100;
    s.L = 67;
    s.vs = 15;
    s.dcdes = 14;
    s.phi = static_cast<float>(constants::dialog_pi / 2);
    s.elevat = 0;
    s.taper = 10;
    s.block_d = 0;
    // 14 degrees, stored as about 0.244 rad.
    s.thetaedesd = static_cast<float>(14.0 * constants::dialog_pi / 180.0);
}

void assign_startup_inputs() {
    assign_startup_inputs(ds);
}

void allocate_export_buffers() {
    ds.OutFile = outfile_buffer;
    std::snprintf(ds.OutFile, OUTFILE_SIZE, "%s", "ANTENA");
    ds.plot_x = plot_x_buffer;
    ds.plot_y1 = plot_y1_buffer;
    ds.plot_y2 = plot_y2_buffer;
    ds.File_Count = 0;
}

void build_message_table() {
    for (int k = 0; k < PAT_ERR_COUNT; ++k) {
        ds.pat_err[k] = pat_err_buffers[k];
        // The longest text has 55 characters and fits with its terminator; one beyond 59 would be
        // cut short.
        std::snprintf(ds.pat_err[k], PAT_ERR_SIZE, "%s", pat_err_text[k]);
    }
}

// The name is made from the member itself, so the two cannot drift apart; kind tells which of the
// two pointers is set.
#define REAL(n)                                                                                    \
    { #n, StateField::Kind::Real, &DesignState::n, nullptr }
#define INTEGER(n)                                                                                 \
    { #n, StateField::Kind::Integer, nullptr, &DesignState::n }
// In the order of the state's tables: inputs, derived, drawing, flags.
const StateField state_fields[] = {
    REAL(d),
    REAL(vs),
    REAL(dcdes),
    REAL(thetaedesd),
    REAL(L),
    REAL(Ldes),
    REAL(elevat),
    REAL(phi),
    REAL(taper),
    REAL(block_d),
    INTEGER(sigma),
    REAL(focus_len),
    REAL(Do),
    REAL(angle_b),
    REAL(angle_e),
    REAL(thetao),
    REAL(beta),
    REAL(c),
    REAL(e),
    REAL(alpha),
    REAL(thetae),
    REAL(dc),
    REAL(exponent),
    REAL(horn_d),
    REAL(horn_l),
    REAL(spillover),
    REAL(resolution),
    INTEGER(Xp),
    INTEGER(Yp),
    INTEGER(Xc),
    INTEGER(Yc),
    INTEGER(x_decimal_digit),
    INTEGER(y_decimal_digit),
    INTEGER(num_x_int),
    INTEGER(num_y_int),
    INTEGER(XMAX),
    INTEGER(YMAX),
    INTEGER(ANT_FONT_HEIGHT),
    INTEGER(cursize),
    INTEGER(MOVED),
    INTEGER(SAVEDATA),
    INTEGER(File_Count),
};
#undef REAL
#undef INTEGER
const int state_field_count = sizeof state_fields / sizeof state_fields[0];

void set_state_dump_extra(StateDumpExtra extra) {
    dump_extra = extra;
}

void dump_design_state(std::FILE* out) {
    for (const StateField& f : state_fields) {
        if (f.kind == StateField::Kind::Real)
            std::fprintf(out, "%s = %.9g\n", f.name, static_cast<double>(ds.*f.real));
        else
            std::fprintf(out, "%s = %d\n", f.name, static_cast<int>(ds.*f.integer));
    }
    if (dump_extra) dump_extra(out);
}

// For example, -3.7 gives -3, 40000 gives 32767 and NaN gives 0.
int16_t to_i16(double v) {
    if (std::isnan(v)) return 0; // tested first: an ordered comparison with NaN traps
    if (v <= -32768.0) return -32768;
    if (v >= 32767.0) return 32767;
    return static_cast<int16_t>(std::trunc(v));
}
