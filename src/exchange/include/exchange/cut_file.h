// Polar cuts in the `.cut` text format that reflector tools exchange patterns in.
//
// A file is a sequence of cuts. Each cut is
//   a line of free text,
//   the line  V_INI V_INC V_NUM C ICOMP ICUT NCOMP  (θ of the first sample, the step and
//     the count, in degrees; C the cut's φ in degrees; ICOMP the field components; ICUT 1
//     for a polar cut; NCOMP the number of components per sample),
//   V_NUM lines of NCOMP complex components, each as its real and imaginary part.
// Numbers are separated by blanks or tabs; a line may end in CR LF; a Fortran exponent
// letter D is read as E. Blank lines after the last cut are ignored. ICOMP 3 is the co-
// and cross-polar pair after Ludwig's third definition (A. C. Ludwig, "The definition of
// cross polarization", IEEE Trans. AP-21, 1973).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/vec3.h"

namespace exchange {

using numeric::cplx;

// The field components a cut holds (ICOMP). Only these two can be read.
enum class CutComponents {
    theta_phi = 1, // E_θ, E_φ
    ludwig3 = 3,   // co- and cross-polar after Ludwig's third definition, reference x
};

struct Cut {
    std::string text; // the free text line
    double v_ini = 0; // degrees, θ of the first sample
    double v_inc = 0; // degrees, step between samples
    double c = 0;     // degrees, φ of the cut
    CutComponents icomp = CutComponents::ludwig3;
    int ncomp = 2; // 2, or 3 with a third component that is kept but not used
    std::vector<std::array<cplx, 2>> samples; // the first two components of each sample

    int v_num() const { return static_cast<int>(samples.size()); }
    double theta_deg(int i) const { return v_ini + i * v_inc; }
    // Sample i as Ludwig-3 co- and cross-polar components (converted from E_θ, E_φ at
    // φ = C for an ICOMP 1 cut; θ below 0 continues the cut through the pole).
    std::array<cplx, 2> ludwig3(int i) const;
};

// Where and why a file could not be read. line 0: the file as a whole; field 0: the line.
struct CutError {
    int line = 0;
    int field = 0;
    std::string message;
    // "NAME:LINE: field F: MESSAGE", leaving out what is 0.
    std::string text(const std::string& name) const;
};

// Reads the cuts of a file's text. nullopt with the error on a malformed text.
std::optional<std::vector<Cut>> parse_cuts(std::string_view text, CutError& error);

// The number of cut sets the cuts make: a set is a run of cuts of distinct φ, and a cut
// whose φ (C modulo 360°, to a millionth of a degree) is already in the current set
// begins the next one, as files that hold one set per frequency are laid out.
int count_cut_sets(const std::vector<Cut>& cuts);
// The cut sets themselves, in the order the cuts hold them.
std::vector<std::vector<Cut>> split_cut_sets(const std::vector<Cut>& cuts);

// Reads a file (nullopt with the error when it cannot be read or is malformed).
std::optional<std::vector<Cut>> read_cut_file(const std::string& path, CutError& error);

// The text of a file of Ludwig-3 polar cuts, NCOMP 2, numbers in %.10E. Each cut's text
// line begins "Field data in cuts" (then ": " and the cut's text, unless the text begins
// so itself), as other tools' readers expect, and never holds exactly seven fields (a
// " ." is added), which they would take for a header line. Cuts must have
// at least one sample and finite numbers (format_cuts leaves them out otherwise: use
// check_cuts first).
std::string format_cuts(const std::vector<Cut>& cuts);

// Empty when the cuts can be written; else why not.
std::string check_cuts(const std::vector<Cut>& cuts);

// Writes the file complete or not at all (safefile::SafeFile). False with the reason in why.
bool write_cut_file(const std::string& path, const std::vector<Cut>& cuts, std::string& why);

} // namespace exchange
