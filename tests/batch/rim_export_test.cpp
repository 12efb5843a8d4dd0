// The rim table: its points on the solved surfaces, in closed form, and the full model's
// rim points.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch_commands.h"
#include "batch/rim_export.h"
#include "design/design_fixture.h"
#include "fullpo/geometry.h"
#include "state/design_state.h"

namespace {

struct RimRow {
    std::string name;
    double phi_deg = 0;
    fullpo::Vec3 p;
};

std::vector<RimRow> parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "reflector,phi_deg,x,y,z");
    std::vector<RimRow> rows;
    while (std::getline(in, line)) {
        RimRow r;
        char name[8] = {};
        EXPECT_EQ(std::sscanf(line.c_str(), "%7[a-z],%lf,%lf,%lf,%lf", name, &r.phi_deg, &r.p.x,
                              &r.p.y, &r.p.z),
                  5)
            << line;
        r.name = name;
        rows.push_back(r);
    }
    return rows;
}

double dist(const fullpo::Vec3& a, const fullpo::Vec3& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

class RimExport : public DesignCore {};

TEST_F(RimExport, PointsLieOnTheSolvedSurfacesAndAreTheFullModelsRim) {
    const char* const designs[][3] = {
        {"D=100", "Gregorian", "ThetaP=0"},
        {"D=80", "Cassegrain", "ThetaE=12"},
    };
    for (const auto& words : designs) {
        DesignArgs args = startup_design_args();
        std::string error;
        ASSERT_TRUE(parse_design_words({words[0], words[1], words[2]}, args, error)) << error;
        ASSERT_EQ(solve_batch_design(args, stderr), 0) << words[1];
        const fullpo::DesignGeometry g = {ds.focus_len, ds.Do,   ds.d,     ds.e,
                                          ds.c,         ds.beta, ds.alpha, ds.thetae};
        const auto system = fullpo::ReflectorSystem::make(g);
        ASSERT_TRUE(system);
        const std::vector<RimRow> rows = parse(rim_table(*system));
        ASSERT_EQ(rows.size(), 2u * rim_samples);
        const double F = g.focus_len, tol = 1e-9 * g.D;
        const fullpo::Vec3 f1{}, f2 = system->f2();
        const fullpo::Vec3 axis = system->rim_feed().z;
        const double a = g.c / g.e; // the conic's semi-major axis: F1F2 = 2c
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RimRow& r = rows[i];
            const bool main = i < std::size_t(rim_samples);
            EXPECT_EQ(r.name, main ? "main" : "sub");
            EXPECT_DOUBLE_EQ(r.phi_deg, 360.0 * double(i % rim_samples) / rim_samples);
            const double phi = r.phi_deg * M_PI / 180;
            if (main) {
                // On the paraboloid z = (x² + y²)/(4F) − F, above the aperture circle.
                EXPECT_NEAR(r.p.z, (r.p.x * r.p.x + r.p.y * r.p.y) / (4 * F) - F, tol);
                EXPECT_NEAR(std::hypot(r.p.x - g.Do, r.p.y), g.D / 2, tol);
                EXPECT_NEAR(std::atan2(r.p.y, r.p.x - g.Do), std::remainder(phi, 2 * M_PI), 1e-9);
                EXPECT_LT(dist(r.p, system->main_point(g.Do + g.D / 2 * std::cos(phi),
                                                       g.D / 2 * std::sin(phi))),
                          tol);
            } else {
                // On the conic with foci F1 and F2, on the feed's edge cone about F2.
                const double d1 = dist(r.p, f1), d2 = dist(r.p, f2);
                EXPECT_NEAR(system->gregorian() ? d1 + d2 : std::fabs(d1 - d2), 2 * a, tol);
                const double cos_edge =
                    ((r.p.x - f2.x) * axis.x + (r.p.y - f2.y) * axis.y + (r.p.z - f2.z) * axis.z) /
                    d2;
                EXPECT_NEAR(cos_edge, std::cos(g.thetae), 1e-10);
                EXPECT_LT(dist(r.p, system->sub_point(g.thetae, phi)), tol);
            }
        }
    }
}

} // namespace
