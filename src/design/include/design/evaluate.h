// One design evaluated without a screen, safe to call from many threads at once.
//
// For studies that run many designs in parallel. Every function here touches only its
// arguments and the calling thread's own state: no `ds`, no shared engine, no process-wide
// counter. Each call runs its arithmetic under an ArithmeticFaultWatch (traps masked,
// underflow flushed to zero, as the traps-on program computes), so a design that would end
// the interactive program comes back as Status::fault instead:
//
//   Fault::arithmetic  an operation the program's traps catch (its fault handler would
//                      print "Severe arithmetic error." and abort);
//   Fault::capacity    an integration grid past the engine's capacity (the program prints
//                      "FATAL PROBLEM (VINTGD): SUBROUTINE  DIMENSIONS EXCEEDED", exits 1).
//
// Usage, one engine object per thread (an EngineState is 514 400 bytes: keep it on the heap):
//
//   auto engine = std::make_unique<pattern::EngineState>();      // once per thread
//   const evaluation::Solved d = evaluation::solve_design(args);  // DialogValues as typed
//   if (d.status == evaluation::Status::ok) {
//       const evaluation::Figures f =
//           evaluation::design_figures(d.state, pattern::CutMode::full, *engine);
//       // f.status, f.cut.max, f.cut.efficiency, f.cut.setup.spillover, f.cut.hpbw, ...
//   }
//
// The numbers are those `vortan --solve --state`, `--boresight` and `--pattern` give for
// the same design, bit for bit: the batch commands run the same functions on `ds`.
#pragma once

#include "design/design_message.h"
#include "design/dialog_values.h"
#include "feeds/feed_choice.h"
#include "pattern/engine_state.h"
#include "pattern/gain_cut.h"
#include "state/design_state.h"

namespace evaluation {

enum class Status {
    ok,      // solved and accepted (or the figures computed)
    refused, // the design message `message` (0 ... 4, text in pat_err_text)
    fault,   // see `fault`
};

enum class Fault { none, arithmetic, capacity };

// The message of a fault, as the program prints it when it ends.
const char* fault_text(Fault f);

struct Solved {
    Status status = Status::ok;
    int message = design_message::accepted; // the design message's code when refused
    Fault fault = Fault::none;
    int math_errors = 0; // errors the checked math functions reported meanwhile
    DesignState state;   // the solved record (its buffer pointers are null)
};

// The record the dialog's rows make of args, solved as the dialog solves it.
Solved solve_design(const DialogValues& args);

// The gain-cut inputs of a solved record (as the gain display takes them from `ds`).
pattern::GainCutInputs gain_cut_inputs(const DesignState& s);

struct Figures {
    Status status = Status::ok; // ok or fault
    Fault fault = Fault::none;
    int math_errors = 0;
    pattern::GainCutResult cut;          // figures and lines; quick: boresight gain and spillover
    float x[pattern::cut_samples] = {};  // rad; a quick cut writes entry 0 only
    float y1[pattern::cut_samples] = {}; // co-polar gain, dBi
    float y2[pattern::cut_samples] = {}; // cross-polar gain, dBi
};

// The figures of a solved, accepted design: quick as Ctrl-U and --boresight, full as
// Ctrl-G and --pattern. engine is the calling thread's own; it is switched to report
// the capacity stop instead of ending the process. feed, when given, is the feed chosen
// for this design (feeds::choose_feed with the exponent feed_exponent(solved,
// solved.thetae), the taper and the edge angle), radiated as the batch commands radiate
// the session's feed; it must not be a refused one. Null: the design's raised cosine.
Figures design_figures(const DesignState& solved, pattern::CutMode mode,
                       pattern::EngineState& engine, const feeds::ChosenFeed* feed = nullptr);

// Sets the feed of a cut's inputs from a chosen feed as the session does (the raised
// cosine's exponents, or the feed and its density exponent); the design's own raised
// cosine leaves them as they are.
void apply_chosen_feed(const feeds::ChosenFeed& feed, pattern::GainCutInputs& in);

// Why the equivalent paraboloid cannot integrate a chosen feed on the grid of in (the
// inputs with that feed applied): the grid its beam or structure asks for exceeds the
// engine's capacity, pattern::IPTMAX points. Empty when the grid fits, and always for
// the design's own raised cosine, which keeps the engine's capacity stop. The text
// names the feed; Wording::screen gives a shorter one for the window's message line.
enum class Wording { batch, screen };
std::string feed_grid_refusal(const feeds::ChosenFeed& feed, const pattern::GainCutInputs& in,
                              Wording wording = Wording::batch);

} // namespace evaluation
