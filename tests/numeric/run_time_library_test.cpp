// The one loader of the libraries opened at run time, on the C library's maths library,
// which is there wherever the program runs.
#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "numeric/run_time_library.h"
#include "support/fp_traps.h"

namespace {

struct MathTable {
    double (*cos)(double) = nullptr;
    void (*absent)() = nullptr;
};

bool fill_math(const LibraryFunctions& f, MathTable& t, std::string& error) {
    f.optional("vortan_no_such_function", t.absent);
    return f.require("cos", t.cos, error);
}

bool fill_missing(const LibraryFunctions& f, MathTable& t, std::string& error) {
    return f.require("cos", t.cos, error) && f.require("vortan_no_such_function", t.absent, error);
}

class RunTimeLibraryTest : public TrappedArithmetic {};

// The table is filled once and kept; an optional function the library lacks stays null;
// the traps are as they were after the load.
TEST_F(RunTimeLibraryTest, FillsTheTableOnceWithTheTrapsAsTheyWere) {
    const int traps = fegetexcept();
    RunTimeLibrary<MathTable> m("libm.so.6", fill_math);
    std::string error;
    const MathTable* t = m.load(error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->cos(0.0), 1.0);
    EXPECT_EQ(t->absent, nullptr);
    EXPECT_EQ(m.load(error), t);
    EXPECT_EQ(&m.table(), t);
    EXPECT_EQ(fegetexcept(), traps);
}

// A library that does not load, or lacks a function the table requires, gives no table
// and the loader's reason; the next load tries again.
TEST_F(RunTimeLibraryTest, AFailureGivesTheReasonAndIsTriedAgain) {
    struct Case {
        const char* name;
        RunTimeLibrary<MathTable>::Fill fill;
        const char* reason;
    };
    const Case cases[] = {
        {"libvortan-no-such-library.so.1", fill_math,
         "libvortan-no-such-library.so.1: cannot open"},
        {"libm.so.6", fill_missing, "vortan_no_such_function"},
    };
    for (const Case& c : cases) {
        RunTimeLibrary<MathTable> m(c.name, c.fill);
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string error;
            EXPECT_EQ(m.load(error), nullptr) << c.name;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    RunTimeLibrary<MathTable> m("libm.so.6", fill_math);
    m.set_name_for_tests("libvortan-no-such-library.so.1");
    std::string error;
    EXPECT_EQ(m.load(error), nullptr);
    m.set_name_for_tests("");
    ASSERT_NE(m.load(error), nullptr) << error;
    EXPECT_EQ(m.table().cos(0.0), 1.0);
}

} // namespace
