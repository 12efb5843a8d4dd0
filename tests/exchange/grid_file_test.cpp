// The (u, v) grid file: its header and layout against a hand-written file in the format.
#include <cmath>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "exchange/grid_file.h"
#include "support/grid_reader.h"
#include "support/scratch_files.h"

namespace {

// A 3 × 2 grid written by hand after the format's rules: one set, Ludwig-3 co and cross,
// u fastest.
const char* const hand_written =
    "VERSION: TICRA-EM-FIELD-V0.1\n"
    "Field data in grid\n"
    "a test grid, 50 per cent\n"
    "FREQUENCY_NAME: frequency\n"
    "FREQUENCIES [GHz]:\n"
    "12.5\n"
    "++++\n"
    "1\n"
    "1 3 2 1\n"
    "0 0\n"
    "-1.0000000000E-01 -5.0000000000E-02 1.0000000000E-01 "
    "5.0000000000E-02\n"
    "3 2 0\n"
    "1.0000000000E+00 0.0000000000E+00 0.0000000000E+00 0.0000000000E+00\n"
    "2.0000000000E+00 -1.0000000000E+00 0.0000000000E+00 0.0000000000E+00\n"
    "3.0000000000E+00 0.0000000000E+00 0.0000000000E+00 5.0000000000E-01\n"
    "4.0000000000E+00 0.0000000000E+00 0.0000000000E+00 0.0000000000E+00\n"
    "5.0000000000E+00 0.0000000000E+00 -2.5000000000E-01 0.0000000000E+00\n"
    "6.0000000000E+00 0.0000000000E+00 0.0000000000E+00 0.0000000000E+00\n";

exchange::UvGrid the_grid() {
    exchange::UvGrid g;
    g.text = {"Field data in grid", "a test grid, 50% per cent"};
    g.frequency_ghz = 12.5;
    g.xs = -0.1;
    g.ys = -0.05;
    g.xe = 0.1;
    g.ye = 0.05;
    g.nx = 3;
    g.ny = 2;
    using C = numeric::cplx;
    for (int k = 1; k <= 6; ++k)
        g.points.push_back({C(k, k == 2 ? -1 : 0), C(k == 5 ? -0.25 : 0, k == 3 ? 0.5 : 0)});
    return g;
}

} // namespace

// The writer gives the hand-written file, '%' (a comment to readers) left out; the
// format's reader finds the header, one set's offset 0 0 and the points u fastest.
TEST(GridFile, HeaderAndLayoutOfAHandWrittenGrid) {
    const std::string path = testing::TempDir() + "three_by_two.grd";
    std::string why;
    ASSERT_TRUE(exchange::write_grid_file(path, the_grid(), why)) << why;
    EXPECT_EQ(support::read_file(path), hand_written);

    const support::ReadGrid r = support::read_grid_text(hand_written);
    ASSERT_TRUE(r.ok) << r.why;
    ASSERT_EQ(r.header.size(), 6u);
    EXPECT_EQ(r.header[0], "VERSION: TICRA-EM-FIELD-V0.1");
    EXPECT_EQ(r.header[4], "FREQUENCIES [GHz]:");
    EXPECT_EQ(r.header[5], "12.5");
    EXPECT_EQ(r.ktype, 1);
    EXPECT_EQ(r.nset, 1);
    EXPECT_EQ(r.icomp, 3);
    EXPECT_EQ(r.ncomp, 2);
    EXPECT_EQ(r.igrid, 1);
    ASSERT_EQ(r.offsets.size(), 1u);
    EXPECT_EQ(r.offsets[0], (std::pair<int, int>{0, 0}));
    EXPECT_EQ(r.nx, 3);
    EXPECT_EQ(r.ny, 2);
    EXPECT_EQ(r.klimit, 0);
    EXPECT_EQ(r.xs, -0.1);
    EXPECT_EQ(r.ye, 0.05);
    ASSERT_EQ(r.points.size(), 6u);
    EXPECT_EQ(r.points[1][0], std::complex<double>(2, -1)); // (u 0, v −0.05)
    EXPECT_EQ(r.points[2][1], std::complex<double>(0, 0.5));
    EXPECT_EQ(r.points[4][1], std::complex<double>(-0.25, 0)); // (u 0, v 0.05)
}

// Points that are not NX × NY finite numbers are refused before anything is written.
TEST(GridFile, RefusesAMalformedGrid) {
    const std::string path = testing::TempDir() + "never.grd";
    exchange::UvGrid few = the_grid();
    few.points.pop_back();
    exchange::UvGrid nan = the_grid();
    nan.points[3][0] = numeric::cplx(std::nan(""), 0);
    for (const exchange::UvGrid& g : {few, nan}) {
        std::string why;
        EXPECT_FALSE(exchange::write_grid_file(path, g, why));
        EXPECT_FALSE(why.empty());
    }
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}
