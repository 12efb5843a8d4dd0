// The feed a session or a batch command radiates: the raised cosine of the design (the
// default), a raised cosine with its own E- and H-plane exponents, a Gaussian beam, or a
// feed tabulated in a polar-cut file; the choice made for one design (choose_feed), and
// the density rule and phase centre of a feed. The text of `--feed` that names a choice
// is read by batch/feed_option.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/cut_file.h"
#include "feeds/feed.h"

namespace feeds {

enum class FeedKind { design_cosine, cosine, gauss_dialog, gauss, file, horn };

// The largest offset of a file's phase reference along the feed axis (λ).
constexpr double largest_offset = 1e6;

struct FeedChoice {
    FeedKind kind = FeedKind::design_cosine;
    std::optional<double> qe, qh;    // cosine: the exponents given
    double taper_db = 0;             // gauss
    double angle = 0;                // gauss: rad
    std::string path;                // file: as given
    std::vector<exchange::Cut> cuts; // file: as read
    double offset = 0;               // file: λ, the phase reference moved along the feed axis
    bool offset_auto = false;        // file: the offset found for each design instead
    bool offset_physical = false;    // file: the offset given in metres instead,
    double offset_m = 0;             // in wavelengths at each design's frequency
    // file: the frequencies of its cut sets (Hz, ascending, one per set; --feed-freqs),
    // empty for a file of one set radiated at every frequency.
    std::vector<double> cut_freqs_hz;
    // horn: the aperture radius and the slant length, each in metres (physical) or else
    // in wavelengths at the reference frequency.
    double horn_a = 0, horn_slant = 0;
    bool horn_a_physical = false, horn_slant_physical = false;
};

// Whether the choice needs the design's frequency (a horn, a file of several frequencies
// or with an offset in metres).
inline bool needs_frequency(const FeedChoice& c) {
    return c.kind == FeedKind::horn || !c.cut_freqs_hz.empty() || c.offset_physical;
}

// The design values a feed follows: the design's raised-cosine exponent, the dialog's
// taper (dB) and the edge angle (rad).
struct FeedDesign {
    double exponent = 0;
    double taper_db = 0;
    double thetae = 0;
    // The frequency of this design (Hz) and the reference frequency --freq (Hz), for feeds
    // whose pattern follows the frequency; 0 where no frequency is given.
    double frequency_hz = 0;
    double reference_hz = 0;
};

// A choice made for one design.
struct ChosenFeed {
    // The feed refused for this design (a default Gaussian whose taper is too low for
    // the edge angle); why says why. Nothing else is set then.
    bool refused = false;
    std::string why;
    // The feed as a feed of the feed interface (null where a raised cosine's exponents
    // are outside what it takes; feed_why then says so).
    std::unique_ptr<feeds::Feed> feed;
    std::string feed_why;
    // The feed as the full dual-reflector model radiates it onto the subreflector: the
    // Gaussian with its exact near field; null where that is `feed` itself.
    std::unique_ptr<feeds::Feed> near_feed;
    // Radiated by the engine's own raised cosine of exponents qe, qh (else by `feed`).
    bool raised_cosine = true;
    double qe = 0, qh = 0;
    // The exponent of the raised cosine with the same 3 dB angle (or that of a table's
    // structure in the cone: equivalent_exponent), for the density rule.
    double density_exponent = 0;
    // The feed's name for the display, e.g. "gauss 10 dB at 14.00 deg"; empty for the
    // design's raised cosine.
    std::string name;
    // Whether its E- and H-plane patterns differ.
    bool planes_differ = false;
    // A file's phase reference found for this design (--feed-offset auto): offset λ.
    bool offset_auto = false;
    double offset = 0;
};

ChosenFeed choose_feed(const FeedChoice& choice, const FeedDesign& design);

// The phase efficiency of a feed over the cone θ ≤ cone (rad) with its phase reference
// moved dz λ along its axis, as the feed of a paraboloid of that edge angle:
// |∫ co·e^(jk·dz·cos θ)·tan(θ/2) dθ dφ|² / (∫ |co|·tan(θ/2) dθ dφ)², co the Ludwig-3
// co-polar far field (256 midpoints in θ, 32 in φ); 0 without a co-polar field.
double cone_phase_efficiency(const feeds::Feed& feed, double cone, double dz);

// The axial offset (λ) that maximises that phase efficiency: the phase centre of the feed
// over the cone. The best of a scan over ±8 periods P = 1/(1 − cos cone) λ of the edge's
// phase (at most ±1e6 λ) in steps of P/40, then a golden-section search in the scan's
// bracket to 1e-7·P.
double phase_centre_offset(const feeds::Feed& feed, double cone);

// The feed the full dual-reflector model radiates: near_feed where there is one, else feed.
inline const feeds::Feed* full_model_feed(const ChosenFeed& f) {
    return f.near_feed ? f.near_feed.get() : f.feed.get();
}

// The exponent q of the raised cosine cos^q θ whose field is 3 dB down at the angle where
// the narrower of the feed's E- and H-plane co-polar patterns is (the one that varies
// fastest), relative to boresight; that of the other plane where only it falls by 3 dB,
// and 0 (no 3 dB angle: the least density) where neither does before 90°.
double equivalent_exponent(const feeds::Feed& feed);

// The density rule of a feed over the cone θ ≤ thetae (rad): the exponent above, or for a
// tabulated feed whose own structure in the cone is finer, the raised cosine whose 3 dB
// angle is three times that structure's scale (TabulatedFeed::structure_step), so that
// the grid has an interval for each step of it.
double equivalent_exponent(const feeds::Feed& feed, double thetae);

} // namespace feeds
