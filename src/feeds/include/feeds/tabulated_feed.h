// A feed given by its pattern in polar cuts: co- and cross-polar field against θ in the
// planes φ = 0 and φ = 90°, taken as a BOR1 pattern (the field of a feed whose pattern
// varies with φ only as cos φ and sin φ):
//   E_θ(θ, φ) = co₀(θ)·cos φ + cx₉₀(θ)·sin φ,   E_φ(θ, φ) = −co₉₀(θ)·sin φ + cx₀(θ)·cos φ,
// which gives back the co- and cross-polar cuts in both planes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exchange/cut_file.h"
#include "feeds/feed.h"

namespace feeds {

class TabulatedFeed final : public feeds::Feed {
  public:
    // Builds the feed from the cuts of a file. Cuts at φ = 0 or 180° give the plane φ = 0,
    // cuts at 90 or 270° the plane φ = 90°; a cut's negative θ half is the plane φ + 180°,
    // whose Ludwig-3 components a BOR1 pattern shares with φ. Each plane needs at least
    // one half cut that covers θ from 0 to 180°; where several do (a cut from −180 to
    // 180°), their mean is taken, the part of the pattern a BOR1 pattern can hold. Other
    // cuts (φ = 45°) and halves that cover less are not used.
    //
    // offset: the phase reference moved this many wavelengths along the feed axis, toward
    // the boresight for offset > 0 (for a horn whose phase centre lies that far behind
    // the point its file is referred to).
    //
    // The pattern is normalised to the radiated power of the feed interface (4π).
    // Refused (nullopt, the reason in *why) when a plane is missing or not covered, when
    // the offset is not finite, when the two planes give different fields on the axis
    // (θ = 0; more than 5 % of the largest field apart), when the cuts make several cut
    // sets (count_cut_sets: one per frequency) and when the pattern radiates no power.
    static std::optional<TabulatedFeed> make(const std::vector<exchange::Cut>& cuts,
                                             double offset = 0, std::string* why = nullptr);

    feeds::FarField far_field(double theta, double phi) const override;
    feeds::NearField field_at(feeds::Vec3 p) const override {
        return feeds::point_source_field(*this, p);
    }
    double offset() const { return offset_; }

    // The scale (rad) of the table's own structure within θ ≤ cone (rad): the widest
    // spacing, a power of two times a cut's own step, whose samples, interpolated as the
    // feed interpolates, give back every sample of the cone within structure_tolerance of
    // the peak (the samples as the feed radiates them, with the offset's phase). A cut's own step
    // where every second sample alone misses one (a lone sample raised above its neighbours); at
    // most the cone.
    static constexpr double structure_tolerance = 0.01;
    double structure_step(double cone) const;

  private:
    // One cut's samples as co- and cross-polar values on its uniform θ grid (ascending).
    struct Samples {
        double theta0 = 0, step = 0; // radians
        std::vector<cplx> co, cx;
    };
    // A half cut: sample θ·sign of the cut for the plane's θ ≥ 0.
    struct Half {
        int cut = 0;
        double sign = 1;
    };
    // A cut of plane 0 (φ = 0) or 1 (φ = 90°): its θ range added to covered, the text of a
    // refusal, and its halves that cover θ from 0 to 180° to the plane's; peak raised to
    // its largest real or imaginary part.
    void add_cut(const exchange::Cut& cut, int plane, std::string& covered, double& peak);
    static Samples ascending_samples(const exchange::Cut& cut, double& peak);
    // Why a plane has no half cut (the cuts it has cover the text in covered), or empty.
    std::string uncovered_plane(const std::string (&covered)[2]) const;
    // co and cx at θ (radians, 0 … π) in one plane: the mean over its halves.
    void plane_values(const std::vector<Half>& halves, double theta, cplx& co, cplx& cx) const;
    double raw_power() const;
    // Why the planes' fields on the axis are too far apart to be one field, or empty.
    std::string axis_mismatch() const;
    // Whether the half's samples taken every stride-th give back its samples in the cone.
    bool represented(const Half& h, int stride, double cone) const;

    std::vector<Samples> cuts_;
    std::vector<Half> plane0_, plane90_;
    double amplitude_ = 1;
    double offset_ = 0;
};

} // namespace feeds
