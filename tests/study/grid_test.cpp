// Ranges, grids, design tables and the row format of a study.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "study/grid.h"
#include "study/row_format.h"

namespace {

using study::DesignTable;
using study::Grid;

TEST(Range, ValuesAreComputedAndIncludeTheEndOnTheGrid) {
    struct Case {
        const char* text;
        std::size_t n;
        double first, last;
    };
    const Case cases[] = {
        {"6:20:0.25", 57, 6, 20},   // the taper sweep: 20 lies on the grid
        {"0:1:0.1", 11, 0, 1},      // 0.1 is inexact, the 1e-9 slack keeps 1
        {"0:0.95:0.1", 10, 0, 0.9}, // 0.95 is off the grid
        {"1:0:-0.25", 5, 1, 0},     // descending
        {"5:5:1", 1, 5, 5},         {"-3:3:3", 3, -3, 3},
    };
    for (const Case& c : cases) {
        std::vector<double> v;
        std::string error;
        ASSERT_TRUE(study::parse_range(c.text, v, error)) << c.text << ": " << error;
        ASSERT_EQ(v.size(), c.n) << c.text;
        EXPECT_EQ(v.front(), c.first) << c.text;
        EXPECT_NEAR(v.back(), c.last, 1e-12) << c.text;
    }
    // Computed, not accumulated: value 30 of 0:3:0.1 is 30 * 0.1, not a sum of 30 steps.
    std::vector<double> v;
    std::string error;
    ASSERT_TRUE(study::parse_range("0:3:0.1", v, error));
    EXPECT_EQ(v[30], 30 * 0.1);
}

TEST(Range, MalformedOrEmptyOrHugeRangesAreRefused) {
    for (const char* text : {"1:2", "1:2:3:4", "a:2:1", "1:2:", "1:2:0", "2:1:1", "1:inf:1",
                             "nan:1:1", "0:2000000:1"}) {
        std::vector<double> v;
        std::string error;
        EXPECT_FALSE(study::parse_range(text, v, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Range, StepsBelowTheValuesResolutionOrSubnormalAreRefusedAsSuch) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"100:100.0001:1e-9", "below the resolution"}, // 100 001 steps, 14 distinct floats
        {"1:2:1e-300", "below the resolution"},
        {"-100:-99.9999:1e-7", "below the resolution"},
        {"1:2:1e-310", "subnormal"},
        {"2:1:1e-310", "subnormal"},
        {"2:1:1e-9", "empty"},
    };
    for (const Case& c : cases) {
        std::vector<double> v;
        std::string error;
        EXPECT_FALSE(study::parse_range(c.text, v, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    // A step of the resolution itself still tells the values apart.
    std::vector<double> v;
    std::string error;
    EXPECT_TRUE(study::parse_range("100:100.0001:7.62939453125e-06", v, error)) << error;
}

TEST(Grid, NumbersGridsLargerThanOneProcessRuns) {
    Grid g;
    std::string error;
    ASSERT_TRUE(g.parse(
        {"D=50:149.9:0.1", "Tf=0:99.9:0.1", "PhiCut=0:99.9:0.1", "ThetaP=0:0.999:0.001"}, error))
        << error;
    EXPECT_EQ(g.size(), std::size_t{1000000000000});
    const study::DesignInputs last = g.design(g.size() - 1);
    EXPECT_EQ(last.text[0], "149.9");
    EXPECT_EQ(last.text[7], "0.999");
    EXPECT_EQ(last.text[8], "99.9");
}

TEST(Grid, LastValueVariesFastestOverFixedValues) {
    Grid g;
    std::string error;
    ASSERT_TRUE(g.parse({"Tf=8:10:1", "Cassegrain", "D=120", "ThetaE=10,14"}, error)) << error;
    ASSERT_EQ(g.size(), 6u);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"8", "10"}, {"8", "14"}, {"9", "10"}, {"9", "14"}, {"10", "10"}, {"10", "14"}};
    for (std::size_t i = 0; i < g.size(); ++i) {
        const study::DesignInputs d = g.design(i);
        EXPECT_EQ(d.text[6], expected[i].first);
        EXPECT_EQ(d.text[4], expected[i].second);
        EXPECT_EQ(d.text[0], "120");
        EXPECT_EQ(d.text[5], "Cassegrain");
        EXPECT_EQ(d.text[1], "15"); // start-up value
    }
}

TEST(Grid, ScaleMultipliesTheFourLengths) {
    Grid g;
    std::string error;
    ASSERT_TRUE(g.parse({"scale=1,1.5"}, error)) << error;
    ASSERT_TRUE(g.check_scaled(error));
    const study::DesignInputs d = g.design(1);
    EXPECT_EQ(d.text[0], "150");
    EXPECT_EQ(d.text[1], "22.5");
    EXPECT_EQ(d.text[2], "21");
    EXPECT_EQ(d.text[3], "100.5");
    EXPECT_EQ(d.text[4], "14"); // angles are not scaled
}

TEST(Grid, ArgumentErrorsNameTheArgument) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {
        {{"Tf=1:2"}, "Tf=1:2"},
        {{"Foo=1,2"}, "Foo=1,2"},
        {{"Tf=-5:5:1"}, "Tf=-5:5:1"},     // the taper lies within 0 ... 100 dB
        {{"ThetaE=0,10"}, "ThetaE=0,10"}, // the edge angle must be above 0
        {{"config=Gregorian,Newtonian"}, "config"},
        {{"config=1:2:1"}, "config"},
        {{"Tf=1,2", "Tf=3,4"}, "Tf=3,4"},
        {{"scale=0,1"}, "scale=0,1"},
        // More designs than an index counts: 1000^3 · 100^6 · 2.
        {{"D=1:1000:1", "Vs=1:1000:1", "dc=1:100:1", "L=1:1000:1", "ThetaE=1:100:1", "Tf=0:99:1",
          "ThetaP=0:99:1", "PhiCut=0:99:1", "scale=1:100:1", "config=Gregorian,Cassegrain"},
         "more than a study can number"},
        // A value given twice names both arguments.
        {{"Tf=6:8:1", "Tf=8"}, "'Tf=6:8:1' and 'Tf=8' both give Tf"},
        {{"D=10", "D=30,40"}, "'D=10' and 'D=30,40' both give D"},
        {{"Tf=6", "Tf=6"}, "'Tf=6' and 'Tf=6' both give Tf"},
        {{"Gregorian", "Cassegrain"}, "'Gregorian' and 'Cassegrain' both give config"},
        {{"config=Gregorian,Cassegrain", "Gregorian"}, "both give config"},
        {{"scale=1,2", "scale=3"}, "both give scale"},
    };
    for (const Case& c : cases) {
        Grid g;
        std::string error;
        EXPECT_FALSE(g.parse(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
    Grid g;
    std::string error;
    ASSERT_TRUE(g.parse({"scale=1,1e38"}, error));
    EXPECT_FALSE(g.check_scaled(error)); // 100 × 1e38 is beyond a float
    EXPECT_NE(error.find("design 2"), std::string::npos) << error;
}

TEST(FloatText, ShortestTextThatReadsBackTheSameFloat) {
    EXPECT_EQ(study::float_text(10.0f), "10");
    EXPECT_EQ(study::float_text(0.1f), "0.1");
    EXPECT_EQ(study::float_text(6.25f), "6.25");
    EXPECT_EQ(study::float_text(1e-30f), "1e-30");
    const float third = 1.0f / 3;
    EXPECT_EQ(std::strtof(study::float_text(third).c_str(), nullptr), third);
}

// The plain definition: the first of "%.1g" ... "%.9g" that reads back as v, written with
// an exponent only outside [1e-4, 1e9).
std::string float_text_by_definition(float v) {
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(v));
        const bool exponent = std::strchr(text, 'e') != nullptr;
        const bool plain_range = std::fabs(v) >= 1e-4f && std::fabs(v) < 1e9f;
        if (std::strtof(text, nullptr) == v && !(exponent && plain_range)) break;
    }
    return text;
}

TEST(FloatText, SameAsTheDefinitionOverEveryMagnitude) {
    // Floats of every exponent (random bits), typed-looking decimals, and the edges of
    // the plain range and of the binades, where the shortest digits are hardest to find.
    std::mt19937 rng(5);
    std::vector<float> values = {0.0f,  -0.0f, 1e-4f,    9.9999e-5f, 1e9f,   999999936.0f,
                                 16.0f, 8.0f,  16777216, 0.1f,       1e-38f, 3.4e38f};
    for (int i = 0; i < 20000; ++i) {
        const unsigned bits = static_cast<unsigned>(rng());
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v) && std::fpclassify(v) != FP_SUBNORMAL) values.push_back(v);
        values.push_back(static_cast<float>(std::uniform_int_distribution<int>(0, 999999)(rng) /
                                            std::pow(10.0, i % 8)));
    }
    for (int e = -30; e <= 30; ++e) {
        const float p = std::ldexp(1.0f, e);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0f));
        values.push_back(std::nextafter(p, 1e30f));
    }
    for (const float v : values)
        ASSERT_EQ(study::float_text(v), float_text_by_definition(v)) << v;
}

TEST(DesignTable, TabInHeaderMeansTsvElseCsvWithQuoting) {
    // Output columns (message, status) are read and ignored.
    DesignTable tsv;
    std::string error;
    ASSERT_TRUE(
        study::read_design_table("Tf\tmessage\tThetaE\n9\ta,b\t12\n\n11\t\"x\t13\n", tsv, error))
        << error;
    ASSERT_EQ(tsv.size(), 2u);
    EXPECT_EQ(tsv.design(0).text[6], "9");
    EXPECT_EQ(tsv.design(0).text[4], "12");
    EXPECT_EQ(tsv.design(1).text[4], "13");
    EXPECT_EQ(tsv.design(1).text[0], "100"); // missing column: start-up value

    DesignTable csv;
    ASSERT_TRUE(study::read_design_table("message,config,D\r\n\"say \"\"hi\"\", twice\",Cassegrain,"
                                         "80\r\n\"two\nlines\",Gregorian,90\r\n",
                                         csv, error))
        << error;
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv.design(0).text[5], "Cassegrain");
    EXPECT_EQ(csv.design(0).text[0], "80");
    EXPECT_EQ(csv.design(1).text[5], "Gregorian");
    EXPECT_EQ(csv.design(1).text[0], "90");
}

TEST(DesignTable, ByteOrderMarkBlanksAndEveryLineEndRead) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"byte-order mark", "\xef\xbb\xbf"
                            "D,Tf\n80,9\n70,8\n"},
        {"blanks around cells", "D , Tf\n 80,\t9 \n70 , \"8\" \n"},
        {"CR line ends", "D,Tf\r80,9\r70,8\r"},
        {"CRLF line ends", "D,Tf\r\n80,9\r\n70,8"},
        {"TSV, CR line ends and a mark", "\xef\xbb\xbf"
                                         "D\t Tf\r80\t9\r\r70\t8\r"},
    };
    for (const Case& c : cases) {
        DesignTable t;
        std::string error;
        ASSERT_TRUE(study::read_design_table(c.text, t, error)) << c.name << ": " << error;
        ASSERT_EQ(t.size(), 2u) << c.name;
        EXPECT_EQ(t.design(0).text[0], "80") << c.name;
        EXPECT_EQ(t.design(0).text[6], "9") << c.name;
        EXPECT_EQ(t.design(1).text[0], "70") << c.name;
        EXPECT_EQ(t.design(1).text[6], "8") << c.name;
    }
}

TEST(DesignTable, ReadsTheRowsAStudyWritesAndScalesAsTheSweepDoes) {
    // Every column of every kind of row is known: the header of a study reads back.
    for (const auto figures : {study::Figures::quick, study::Figures::full})
        for (const auto model : {GainModel::paraboloid, GainModel::full})
            for (const auto budget : {study::BudgetColumns::off, study::BudgetColumns::on}) {
                study::RowColumns columns;
                columns.figures = figures;
                columns.model = model;
                columns.budget = budget;
                DesignTable t;
                std::string error;
                const std::string header = study::header_line(columns, study::TableFormat::tsv);
                EXPECT_TRUE(study::read_design_table(header, t, error)) << header << error;
            }
    DesignTable t;
    std::string error;
    ASSERT_TRUE(study::read_design_table("D,scale,freq_GHz\n100,1.5,12\n60,1,\n", t, error))
        << error;
    Grid g;
    ASSERT_TRUE(g.parse({"scale=1.5"}, error));
    for (int k = 0; k < study::input_count; ++k)
        EXPECT_EQ(t.design(0).text[k], g.design(0).text[k]) << study::input_names[k];
    EXPECT_EQ(t.design(1).text[0], "60");
    EXPECT_EQ(t.design(1).text[3], "67");
}

TEST(DesignTable, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"", "empty"},
        {"index,status\n1,ok\n", "names none"},
        // Unknown or misspelled columns, short rows and empty input cells.
        {"D,Tff\n100,10\n", "line 1, column 2: \"Tff\" is not a column"},
        {"diameter\n100\n", "line 1, column 1: \"diameter\""},
        {"D,,Tf\n100,1,10\n", "line 1, column 2: \"\""},
        {"D,Tf\n100,10\n100\n", "line 3, column 2 (Tf): missing"},
        {"D,Tf,message\n100,10,x\n100,10\n", "line 3, column 3 (message): missing"},
        {"D,Tf\n100,\n", "line 2, column 2 (Tf): empty"},
        {"D,scale\n100,0\n", "line 2, column 2 (scale)"},
        {"D,scale\n100,1e38\n", "D scaled"},
        {"D,status,D\n1,ok,2\n", "twice"},
        // Control bytes, whatever column holds them.
        {"D,message\n100,\x1b[2J\n", "line 2, column 2: a control byte in the cell \"\\x1b[2J\""},
        {"D\x01,Tf\n100,10\n", "line 1, column 1"},
        {"Tf,D\n10,100\n200,100\n", "line 3"},
        {"Tf,D\n10,abc\n", "line 2"},
        {"Tf,D\n\"10,100\n", "not closed"},
        {"Tf,D\n1\"0,100\n", "line 2"},
        {"Tf,D\n10,100,5\n", "line 2"},
        {"config\nNewtonian\n", "line 2"},
        {"Tf,Tf\n1,2\n", "twice"},
        // Of several faulty lines the first is named.
        {"Tf,D\n10,100\n10,x\n200,100\n10,100,5\n", "line 3"},
        {"Tf,D\n10,100\n10,100,5\n10,x\n", "line 3"},
    };
    for (const Case& c : cases) {
        DesignTable t;
        std::string error;
        EXPECT_FALSE(study::read_design_table(c.text, t, error)) << c.text;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.text << " -> " << error;
    }
    // A NUL byte no longer cuts the cell short ("1\0" "0" read 1).
    DesignTable t;
    std::string error;
    EXPECT_FALSE(study::read_design_table(std::string("D,Tf\n1\0"
                                                      "0,10\n",
                                                      12),
                                          t, error));
    EXPECT_NE(error.find("line 2, column 1: a control byte in the cell \"1\\x000\""),
              std::string::npos)
        << error;
}

TEST(DesignTable, ErrorsQuoteAShortEscapedPartOfTheCell) {
    const std::string cell = "\x1b]0;" + std::string(1000000, '9');
    DesignTable t;
    std::string error;
    EXPECT_FALSE(study::read_design_table("D,Tf\n" + cell + ",10\n", t, error));
    EXPECT_LT(error.size(), 200u) << error.substr(0, 200);
    EXPECT_NE(error.find("\"\\x1b]0;9999"), std::string::npos) << error;
    EXPECT_NE(error.find("...\""), std::string::npos) << error;
    EXPECT_FALSE(study::read_design_table("Tf\n" + std::string(5000, '1') + "\n", t, error));
    EXPECT_LT(error.size(), 200u) << error.substr(0, 200);
    EXPECT_NE(error.find("line 2, column 1 (Tf): \"1111"), std::string::npos) << error;
}

TEST(RowFormat, CsvQuotesAsRfc4180) {
    EXPECT_EQ(study::csv_field("plain"), "plain");
    EXPECT_EQ(study::csv_field("a,b"), "\"a,b\"");
    EXPECT_EQ(study::csv_field("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(study::csv_field("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(study::csv_field(""), "");
}

TEST(RowFormat, HeaderIsVerbatim) {
    EXPECT_EQ(
        study::header_line(study::Figures::quick, study::TableFormat::tsv),
        "index\tD\tVs\tdc\tL\tThetaE\tconfig\tTf\tThetaP\tPhiCut\tstatus\tmessage\tdo\tbeta\te\t"
        "alpha\tc2\tF\tVs_solved\tdc_solved\tThetaE_solved\tFeq\tgain_dBi\teff_pct\tspill_dB\n");
    EXPECT_EQ(study::header_line(study::Figures::full, study::TableFormat::csv),
              "index,D,Vs,dc,L,ThetaE,config,Tf,ThetaP,PhiCut,status,message,do,beta,e,alpha,c2,F,"
              "Vs_solved,dc_solved,ThetaE_solved,Feq,gain_dBi,eff_pct,spill_dB,hpbw_deg,hpbw_bound,"
              "sll_dBi,xpol_dBi,xpol_very_low,sll_rel_dB,xpol_rel_dB\n");
    // The budget's terms follow the figures when asked for.
    study::RowColumns columns;
    columns.figures = study::Figures::full;
    columns.budget = study::BudgetColumns::on;
    const std::string full = study::header_line(study::Figures::full, study::TableFormat::tsv);
    EXPECT_EQ(study::header_line(columns, study::TableFormat::tsv),
              full.substr(0, full.size() - 1) + "\teta_sp\teta_ill\teta_phi\teta_pol\teta_total\n");
}

} // namespace
