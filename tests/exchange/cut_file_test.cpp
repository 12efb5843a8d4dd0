// The polar-cut reader and writer: the variants such files come in, the errors a user
// sees for a malformed one (line and field), and writes that are complete or not made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "exchange/cut_file.h"
#include "support/fp_traps.h"
#include "support/other_cut_reader.h"
#include "support/scratch_files.h"

namespace {

using exchange::cplx;
using exchange::Cut;
using exchange::CutError;

class CutFile : public TrappedArithmetic {};

// Leaves the component, cut type and component count at the defaults of Cut, which are written as
// 3 1 2. The values mix signs, zeros and magnitudes from 1e-12 to 1e5 to exercise the exponent
// format.
Cut two_sample_cut() {
    Cut c;
    c.text = "Horn X, phi = 90";
    c.v_ini = -0.5;
    c.v_inc = 0.5;
    c.c = 90;
    c.samples = {{cplx(1.25, -2e-7), cplx(-3.5e-12, 0)}, {cplx(0, 0.1), cplx(9.87654321e5, -1)}};
    return c;
}

TEST_F(CutFile, WrittenInTheExchangeLayoutAndReadBack) {
    const std::string text = exchange::format_cuts({two_sample_cut()});
    EXPECT_EQ(text, "Field data in cuts: Horn X, phi = 90\n"
                    "-5.0000000000E-01 5.0000000000E-01 2 9.0000000000E+01 3 1 2\n"
                    "1.2500000000E+00 -2.0000000000E-07 -3.5000000000E-12 0.0000000000E+00\n"
                    "0.0000000000E+00 1.0000000000E-01 9.8765432100E+05 -1.0000000000E+00\n");
    CutError err;
    const auto cuts = exchange::parse_cuts(text, err);
    ASSERT_TRUE(cuts) << err.text("x.cut");
    ASSERT_EQ(cuts->size(), 1u);
    const Cut& c = (*cuts)[0];
    EXPECT_EQ(c.text, "Field data in cuts: Horn X, phi = 90");
    EXPECT_EQ(c.v_num(), 2);
    EXPECT_EQ(c.theta_deg(1), 0);
    EXPECT_EQ(c.c, 90);
    EXPECT_EQ(c.samples[1][1], cplx(9.87654321e5, -1));
}

// Other tools' readers take a cut's text line by its first words and a header line by its
// seven fields: the text lines written here begin "Field data in cuts" and never hold
// seven fields, whatever the cut's own text; files written before, without those words,
// fail their rule at the first text line and are still read here.
TEST_F(CutFile, TextLinesAreTheOnesOtherReadersKeyOn) {
    const std::string old_style = "Horn X, phi = 90\n"
                                  "-5.0E-01 5.0E-01 2 9.0E+01 3 1 2\n"
                                  "1 0 0 0\n"
                                  "2 0 0 0\n";
    EXPECT_FALSE(support::read_with_other_reader(old_style).ok);
    CutError err;
    ASSERT_TRUE(exchange::parse_cuts(old_style, err)) << err.text("old.cut");

    std::vector<Cut> cuts;
    for (const char* text : {"Horn X, phi = 90", "", "one two three four five six seven",
                             "Field data in cuts, as given", "x\ny z"}) {
        Cut c = two_sample_cut();
        c.text = text;
        c.c = double(cuts.size());
        cuts.push_back(c);
    }
    const std::string written = exchange::format_cuts(cuts);
    const support::OtherReaderResult other = support::read_with_other_reader(written);
    ASSERT_TRUE(other.ok) << other.why << "\n" << written;
    ASSERT_EQ(other.cuts.size(), cuts.size());
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        EXPECT_EQ(other.cuts[k].c, double(k));
        ASSERT_EQ(other.cuts[k].samples.size(), 2u);
        EXPECT_EQ(other.cuts[k].samples[1][2], 9.87654321e5);
    }
    const auto back = exchange::parse_cuts(written, err);
    ASSERT_TRUE(back) << err.text("new.cut");
    EXPECT_EQ((*back)[1].text, "Field data in cuts");
    EXPECT_EQ((*back)[2].text, "Field data in cuts: one two three four five six seven");
    EXPECT_EQ((*back)[3].text, "Field data in cuts, as given");
    EXPECT_EQ((*back)[4].text, "Field data in cuts: x y z ."); // seven fields otherwise
}

TEST_F(CutFile, UsualVariantsAreRead) {
    // Leading blanks and tabs, CR LF line ends, Fortran D exponents, an empty text line,
    // NCOMP 3 (the third component is not used), a descending cut, E_θ/E_φ components
    // (ICOMP 1), blank lines after the last cut.
    const std::string text = "\r\n"
                             "   0.0\t  1.0   2  0.0  3  1  3\r\n"
                             "  1.0D+00 0.0 0.5 0.25 9 9\r\n"
                             "\t2.0 -1.0 0 0 0 0\r\n"
                             "second cut\n"
                             "10 -5 3 90 1 1 2\n"
                             "1 0 2 0\n"
                             "3 0 4 0\n"
                             "5 0 6 0\n"
                             "\n  \n";
    CutError err;
    const auto cuts = exchange::parse_cuts(text, err);
    ASSERT_TRUE(cuts) << err.text("x.cut");
    ASSERT_EQ(cuts->size(), 2u);
    const Cut& a = (*cuts)[0];
    EXPECT_EQ(a.text, "");
    EXPECT_EQ(a.ncomp, 3);
    EXPECT_EQ(a.samples[0][0], cplx(1, 0));
    EXPECT_EQ(a.samples[0][1], cplx(0.5, 0.25));
    EXPECT_EQ(a.samples[1][0], cplx(2, -1));
    const Cut& b = (*cuts)[1];
    // A negative step counts down: 10 + 2 * (-5) = 0.
    EXPECT_EQ(b.theta_deg(2), 0);
    // At φ = 90° Ludwig-3 co-polar is −E_φ and cross-polar E_θ.
    const auto l3 = b.ludwig3(1);
    // The middle sample has E_θ = 3 and E_φ = 4, which gives co-polar -4 and cross-polar 3.
    EXPECT_NEAR(l3[0].real(), -4, 1e-12);
    EXPECT_NEAR(l3[1].real(), 3, 1e-12);
}

TEST_F(CutFile, NumbersOutOfRangeAreRefusedOrFlushedWithTheTrapsOn) {
    CutError err;
    // 1e-320 is below the smallest normal double (about 2.2e-308) and 1E-400 below even the
    // subnormals. Neither may set off a floating-point trap while being converted.
    auto cuts = exchange::parse_cuts("t\n0 1 1 0 3 1 2\n1e-320 1E-400 1 0\n", err);
    ASSERT_TRUE(cuts) << err.text("x.cut");
    EXPECT_EQ((*cuts)[0].samples[0][0], cplx(0, 0)); // a subnormal reads as 0
    for (const char* bad : {"1e400", "-1E+999", "nan", "inf"}) {
        const std::string text = std::string("t\n0 1 1 0 3 1 2\n1 ") + bad + " 0 0\n";
        EXPECT_FALSE(exchange::parse_cuts(text, err)) << bad;
        // The bad value is the second number on the sample line, the third line of the text.
        EXPECT_EQ(err.line, 3) << bad;
        EXPECT_EQ(err.field, 2) << bad;
        EXPECT_NE(err.message.find("not a finite number"), std::string::npos) << err.message;
    }
}

TEST_F(CutFile, MalformedFilesNameLineAndField) {
    struct Case {
        const char* text;
        int line, field;
        const char* says;
    };
    const Case cases[] = {
        {"", 0, 0, "holds no cut"},
        {"\n\n", 0, 0, "holds no cut"},
        {"text only\n", 2, 0, "ends after a cut's text line"},
        {"t\n0 1 2 0 3 1\n", 2, 7, "missing"},
        {"t\n0 1 2 0 3 1 2 7\n", 2, 8, "unexpected"},
        {"t\n0 x 2 0 3 1 2\n", 2, 2, "not a number: \"x\""},
        {"t\n0 1 2.5 0 3 1 2\n", 2, 3, "V_NUM must be a whole number"},
        {"t\n0 1 0 0 3 1 2\n", 2, 3, "V_NUM must be at least 1"},
        {"t\n0 0 2 0 3 1 2\n", 2, 2, "V_INC is 0"},
        {"t\n0 1 2 0 2 1 2\n", 2, 5, "ICOMP 2 (right- and left-hand circular"},
        {"t\n0 1 2 0 7 1 2\n", 2, 5, "only ICOMP 3 (Ludwig-3"},
        {"t\n0 1 2 0 3 2 2\n", 2, 6, "ICUT 2 (a conical cut)"},
        {"t\n0 1 2 0 3 1 4\n", 2, 7, "NCOMP must be 2 or 3"},
        {"t\n0 1 2 0 3 1 2\n1 2 3\n", 3, 4, "missing: a sample line of NCOMP 2 holds 4"},
        {"t\n0 1 2 0 3 1 2\n1 2 3 4 5\n", 3, 5, "unexpected"},
        {"t\n0 1 2 0 3 1 2\n1 2 3 4\n", 4, 0, "ends after 1 of the cut's 2 samples"},
        {"t\n0 1 1 0 3 1 2\n1 2 3 4\nu\n0 1 1 90 3 1 2\n1 2 3 4e\n", 6, 4, "not a number"},
    };
    for (const Case& c : cases) {
        CutError err;
        EXPECT_FALSE(exchange::parse_cuts(c.text, err)) << c.text;
        EXPECT_EQ(err.line, c.line) << c.text;
        EXPECT_EQ(err.field, c.field) << c.text;
        EXPECT_NE(err.message.find(c.says), std::string::npos) << err.message;
    }
    // What a user sees.
    CutError err;
    exchange::parse_cuts("t\n0 1 2 0 3 1 2\n1 2 3 4\n1 2 x 4\n", err);
    // The position is left out of the message where it is 0, as the whole-file error below shows.
    EXPECT_EQ(err.text("feed.cut"), "feed.cut:4: field 3: not a number: \"x\"");
    const CutError whole{0, 0, "the file holds no cut"};
    EXPECT_EQ(whole.text("e.cut"), "e.cut: the file holds no cut");
}

TEST_F(CutFile, FilesAreWrittenCompleteOrNotAtAll) {
    support::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string name = dir / "pattern.cut";
    std::string why;
    ASSERT_TRUE(exchange::write_cut_file(name, {two_sample_cut()}, why)) << why;
    CutError err;
    const auto back = exchange::read_cut_file(name, err);
    ASSERT_TRUE(back) << err.text(name);
    EXPECT_EQ((*back)[0].samples[0][0], cplx(1.25, -2e-7));

    // A value that cannot be written leaves the old file as it was.
    Cut bad = two_sample_cut();
    // The bad value sits in the second sample, so a writer that put out the first one straight
    // into the file would already have damaged it.
    bad.samples[1][0] = cplx(std::nan(""), 0);
    const std::string before = support::read_file(name);
    EXPECT_FALSE(exchange::write_cut_file(name, {bad}, why));
    EXPECT_EQ(why, "a cut holds a field value that is not finite");
    // The comparison is of the whole contents, so even a partly rewritten file would be noticed.
    EXPECT_EQ(support::read_file(name), before);
    EXPECT_FALSE(exchange::write_cut_file(name, {}, why));
    EXPECT_EQ(why, "there is no cut to write");

    EXPECT_FALSE(exchange::write_cut_file(dir / "missing/pattern.cut", {two_sample_cut()}, why));
    // The reason is the system's own error text, passed on unchanged.
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_FALSE(exchange::write_cut_file(dir.path(), {two_sample_cut()}, why));
    EXPECT_EQ(why, "Is a directory");
    // A full device (a node of our own, never the machine's) is written in place and kept.
    if (support::make_full_device(dir / "full.cut")) {
        EXPECT_FALSE(exchange::write_cut_file(dir / "full.cut", {two_sample_cut()}, why));
        EXPECT_EQ(why, "No space left on device");
        // Writing a temporary file and renaming it over the target would have turned the device
        // into an ordinary file.
        EXPECT_TRUE(support::is_char_device(dir / "full.cut"));
        // Removed here so that the listing below holds just the one good file.
        std::remove((dir / "full.cut").c_str());
    }
    // Also shows that none of the refused writes left a temporary file behind.
    EXPECT_EQ(support::directory_listing(dir.path()), "pattern.cut");

    EXPECT_FALSE(exchange::read_cut_file(dir / "none.cut", err));
    EXPECT_EQ(err.text("none.cut"), "none.cut: cannot be read: No such file or directory");
    // A directory can be named but not read as a cut file, so it too has to end in an error.
    EXPECT_FALSE(exchange::read_cut_file(dir.path(), err));
}

} // namespace
