// The text of `--feed` and `--feed-offset`, as the batch commands, the session and the
// sweep read them:
//
//   cos:E=QE,H=QH      field exponents of the E- and H-plane (either may be left out: the
//                      design's exponent, from the dialog's taper, stands in)
//   gauss              a Gaussian beam with the dialog's taper Tf at the edge angle ThetaE
//   gauss:TAPER@ANGLE  one with TAPER dB at ANGLE degrees
//   FILE.cut           the cuts of a file (any other text is taken as a file name)
#pragma once

#include <string>

#include "feeds/feed_choice.h"

// The text of --feed-offset: a number of wavelengths, a length with a unit, or `auto`.
struct FeedOffset {
    FeedOffset(double value = 0) : dz(value) {} // NOLINT: a number is an offset
    double dz = 0;                              // λ
    bool automatic = false; // the offset of best phase efficiency (phase_centre_offset)
    bool physical = false;  // given with a unit: metres, in wavelengths at each design's frequency
    double metres = 0;
};

// Reads the text of --feed (and --feed-offset, which only a file takes). False with the
// problem in error: a malformed text, an exponent, taper or angle out of range, a file
// that cannot be read (its line and field), or a pattern that cannot feed a reflector.
// freqs: the text of --feed-freqs (empty when not given), the frequencies of a file's cut
// sets, one per set in the file's order.
bool parse_feed_choice(const std::string& text, FeedOffset offset, feeds::FeedChoice& choice,
                       std::string& error, const std::string& freqs = {});

// Reads the text of --feed-offset: a finite number of wavelengths, a length with a unit
// (`12mm`: units::parse_length), or `auto`. False with the problem in error.
bool parse_feed_offset(const std::string& text, FeedOffset& offset, std::string& error);

// The message of a choice that needs a frequency (feeds::needs_frequency) given none: the
// option that needs it, "--feed horn:a=50mm,R=200mm needs --freq: ...".
std::string frequency_needed_message(const feeds::FeedChoice& choice, const std::string& feed);
