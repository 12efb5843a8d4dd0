// The antenna in three dimensions, from the solved design.
//
// Frame (lengths in wavelengths): origin F1, the paraboloid's focus and the
// subreflector conic's first focus; z the paraboloid's axis, from its vertex (at
// z = −focus_len) through the focus; x in the offset plane (the plane of the drawing),
// toward the aperture, which is centred at x = Do; y = z × x. In the drawing's 2-D frame
// this z is its x and this x is its y.
//
// F2, the feed's phase centre and the conic's second focus, lies 2c from F1 in the
// direction of angle beta (the drawing's convention: F2 = −2c·(cos beta, sin beta)).
// The feed axis leaves F2 at angle beta + alpha from the paraboloid's axis: the central
// ray, which reaches the aperture centre. The subreflector's rim is the feed's cone of
// half-angle thetae about that axis; the main reflector's rim is the circle of diameter
// D about (Do, 0) in the aperture plane.
#pragma once

#include <optional>
#include <string>

#include "numeric/vec3.h"

namespace fullpo {

using numeric::CVec3;
using numeric::Vec3;

// The solved design's values (lengths in λ, angles in rad), as the solver leaves them.
struct DesignGeometry {
    double focus_len = 0;
    double Do = 0;
    double D = 0;
    double e = 0;
    double c = 0;
    double beta = 0;
    double alpha = 0;
    double thetae = 0;
};

// The feed's frame in reflector coordinates: origin F2, z its boresight, x its
// co-polarisation, in the offset plane.
struct FeedFrame {
    Vec3 origin, x, y, z;
    Vec3 to_feed(Vec3 p) const;   // point of the reflector frame into the feed frame
    Vec3 from_feed(Vec3 v) const; // vector of the feed frame into the reflector frame
    CVec3 from_feed(const CVec3& v) const;
};

class ReflectorSystem {
  public:
    // Refuses a design the model cannot represent (the reason in *why): non-positive
    // lengths, an eccentricity of 0 or 1, an edge angle outside (0, π/2), or a
    // Cassegrain cone reaching the hyperbola's asymptote.
    static std::optional<ReflectorSystem> make(const DesignGeometry& g, std::string* why = nullptr);

    const DesignGeometry& design() const { return g_; }
    bool gregorian() const { return g_.e < 1; }
    Vec3 f2() const { return feed_.origin; }
    // The untilted feed, which defines the subreflector's rim.
    const FeedFrame& rim_feed() const { return feed_; }
    // The real feed turned by thetap about F2 in the offset plane, as the drawing turns
    // the horn: its axis leaves F2 at angle beta + alpha + thetap from the paraboloid's
    // axis (positive thetap turns it about +y, from z toward x).
    FeedFrame tilted_feed(double thetap) const;

    // Subreflector point on the ray from F2 at polar angle theta and azimuth phi about the
    // untilted feed axis (phi from its x axis).
    Vec3 sub_point(double theta, double phi) const;
    // Unit normal of the subreflector at its point p, on the side that faces F2.
    Vec3 sub_normal(Vec3 p) const;
    // Paraboloid point above (x, y) of the aperture plane and its unit normal, on the
    // side that faces the focus.
    Vec3 main_point(double x, double y) const;
    Vec3 main_normal(double x, double y) const;

  private:
    explicit ReflectorSystem(const DesignGeometry& g);
    DesignGeometry g_;
    FeedFrame feed_;
    Vec3 to_f1_; // unit vector from F2 to F1
};

} // namespace fullpo
