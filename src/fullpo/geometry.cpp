#include "fullpo/geometry.h"

#include <cmath>

#include "numeric/constants.h"

namespace fullpo {

namespace {

constexpr double pi = constants::pi;

Vec3 unit(Vec3 v) {
    return (1 / std::sqrt(dot(v, v))) * v;
}

// Rotation about +y by angle t: x' = x cos t + z sin t, z' = −x sin t + z cos t.
Vec3 rotate_y(Vec3 v, double t) {
    const double c = std::cos(t), s = std::sin(t);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

void set_why(std::string* why, const char* text) {
    if (why) *why = text;
}

bool finite_all(const DesignGeometry& g) {
    for (double v : {g.focus_len, g.Do, g.D, g.e, g.c, g.beta, g.alpha, g.thetae})
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

Vec3 FeedFrame::to_feed(Vec3 p) const {
    const Vec3 d = p - origin;
    return {dot(d, x), dot(d, y), dot(d, z)};
}

Vec3 FeedFrame::from_feed(Vec3 v) const {
    return v.x * x + v.y * y + v.z * z;
}

CVec3 FeedFrame::from_feed(const CVec3& v) const {
    return {v.x * x.x + v.y * y.x + v.z * z.x, v.x * x.y + v.y * y.y + v.z * z.y,
            v.x * x.z + v.y * y.z + v.z * z.z};
}

std::optional<ReflectorSystem> ReflectorSystem::make(const DesignGeometry& g, std::string* why) {
    if (!finite_all(g)) {
        set_why(why, "the design has a value that is not a number");
        return std::nullopt;
    }
    if (!(g.focus_len > 0) || !(g.D > 0) || !(g.c > 0)) {
        set_why(why, "focal length, diameter and interfocal distance must be positive");
        return std::nullopt;
    }
    if (!(g.e > 0) || std::fabs(g.e - 1) < 1e-9) {
        set_why(why, "the subreflector's eccentricity must be positive and not 1");
        return std::nullopt;
    }
    if (!(g.thetae > 0) || !(g.thetae < pi / 2)) {
        set_why(why, "the feed's edge angle must lie between 0 and 90 degrees");
        return std::nullopt;
    }
    ReflectorSystem s(g);
    if (!s.gregorian()) {
        // Every ray of the cone must meet the hyperbola's near branch: e·cos γ > 1, γ the
        // angle between the ray and the direction from F2 to F1.
        const double axis_to_f1 = std::acos(std::fmin(1.0, dot(s.feed_.z, s.to_f1_)));
        if (!(axis_to_f1 + g.thetae < std::acos(1 / g.e) - 1e-6)) {
            set_why(why, "the feed's cone reaches beyond the subreflector hyperbola");
            return std::nullopt;
        }
    }
    return s;
}

ReflectorSystem::ReflectorSystem(const DesignGeometry& g) : g_(g) {
    feed_.origin = {-2 * g.c * std::sin(g.beta), 0, -2 * g.c * std::cos(g.beta)};
    const double axis_angle = g.beta + g.alpha;
    feed_.z = {std::sin(axis_angle), 0, std::cos(axis_angle)};
    feed_.y = {0, 1, 0};
    feed_.x = cross(feed_.y, feed_.z);
    to_f1_ = unit(Vec3{} - feed_.origin);
}

FeedFrame ReflectorSystem::tilted_feed(double thetap) const {
    FeedFrame f = feed_;
    f.x = rotate_y(feed_.x, thetap);
    f.z = rotate_y(feed_.z, thetap);
    return f;
}

Vec3 ReflectorSystem::sub_point(double theta, double phi) const {
    const double st = std::sin(theta);
    const Vec3 u = feed_.from_feed(Vec3{st * std::cos(phi), st * std::sin(phi), std::cos(theta)});
    // The conic about its focus F2: r = a(1 − e²)/(1 − e·cos γ), a = c/e.
    const double e = g_.e;
    const double r = (g_.c / e) * (1 - e * e) / (1 - e * dot(u, to_f1_));
    return feed_.origin + r * u;
}

Vec3 ReflectorSystem::sub_normal(Vec3 p) const {
    const Vec3 u1 = unit(p);                // from F1
    const Vec3 u2 = unit(p - feed_.origin); // from F2
    // Gradient of |P − F1| + |P − F2| (ellipse) or |P − F2| − |P − F1| (hyperbola).
    const Vec3 grad = gregorian() ? u1 + u2 : u2 - u1;
    Vec3 n = unit(grad);
    if (dot(n, feed_.origin - p) < 0) n = -1.0 * n;
    return n;
}

Vec3 ReflectorSystem::main_point(double x, double y) const {
    const double f = g_.focus_len;
    return {x, y, (x * x + y * y) / (4 * f) - f};
}

Vec3 ReflectorSystem::main_normal(double x, double y) const {
    const double f = g_.focus_len;
    return unit({-x / (2 * f), -y / (2 * f), 1});
}

} // namespace fullpo
