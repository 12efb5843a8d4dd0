// The math error notice and its key, the result replacement, the trap switches, and
// the arithmetic-fault handler ending the program.
#include <cfenv>
#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>
#include <xmmintrin.h>

#include "output/fault_reporting.h"
#include "output_fixture.h"
#include "ui/mouse.h"

namespace {

constexpr unsigned mxcsr_denormal_mask = 1u << 8;

class MathErrorNotice : public OutputTest {
  protected:
    void SetUp() override {
        OutputTest::SetUp();
        install_matherr();
    }
    void TearDown() override {
        mask_arithmetic_traps();
        set_matherr_handler(nullptr);
        OutputTest::TearDown();
    }

    // Pixels of a colour in an absolute screen rectangle, corners inclusive.
    static int count_colour(int x0, int y0, int x1, int y1, int colour) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += platform::framebuffer().get(x, y) == colour;
        return n;
    }
};

// The notice goes to the current viewport in the current colour: its two lines at
// rows 0 and 15 of a viewport away from the screen's corner.
TEST_F(MathErrorNotice, LogOfANegativeShowsTheNoticeAndYieldsZero) {
    setviewport(100, 200, 500, 300, 1);
    setcolor(14);
    enable_arithmetic_traps(); // drawing the notice must not trap
    int waits = 0;
    keys->on_each_key([&](int) {
        ++waits;
        EXPECT_GT(count_colour(100, 200, 220, 213, 14), 0) << "first line at (0, 0)";
        EXPECT_GT(count_colour(100, 215, 400, 228, 14), 0) << "second line at (0, 15)";
        EXPECT_EQ(count_colour(0, 0, 99, 479, 14), 0) << "nothing left of the viewport";
    });
    keys->type({'x'});
    EXPECT_EQ(checked::log(-1.0), 0.0);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(keys->unread(), 0u);
    EXPECT_GT(count_colour(100, 200, 220, 213, 14), 0) << "the notice is not erased";
}

TEST_F(MathErrorNotice, EachErrorWaitsForItsOwnKey) {
    int waits = 0;
    keys->on_each_key([&](int) { ++waits; });
    keys->type({'a', 0, 59, 'c'}); // the second key is extended: still one key
    EXPECT_EQ(checked::log(-1.0), 0.0);
    EXPECT_EQ(checked::sqrt(-4.0), 0.0);
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(keys->unread(), 1u);
}

TEST_F(MathErrorNotice, ResultReplacedByTheKindOfError) {
    struct Case {
        int type;
        double retval;
    };
    // Only a total loss of significance keeps the library's own result.
    const Case cases[] = {
        {MATHERR_DOMAIN, 0.0},    {MATHERR_SING, 0.0},  {MATHERR_OVERFLOW, 0.0},
        {MATHERR_UNDERFLOW, 0.0}, {MATHERR_TLOSS, 7.5}, {MATHERR_PLOSS, 0.0},
    };
    for (const Case& c : cases) {
        keys->type({' '});
        struct exception e {
            c.type, "f", 1.0, 2.0, 7.5
        };
        EXPECT_EQ(matherr(&e), 1);
        EXPECT_EQ(e.retval, c.retval) << "type " << c.type;
    }
    EXPECT_EQ(keys->unread(), 0u);
}

TEST_F(MathErrorNotice, CursorHiddenWhileTheNoticeWaits) {
    mouse_show_cursor();
    int level_at_wait = 99;
    keys->on_each_key([&](int) { level_at_wait = platform::mouse_driver().level(); });
    keys->type({'k'});
    checked::acos(2.0);
    EXPECT_EQ(level_at_wait, -1);
    EXPECT_EQ(platform::mouse_driver().level(), 0);
}

unsigned mxcsr_denormal_masked() {
    return _mm_getcsr() & mxcsr_denormal_mask;
}

TEST(ArithmeticTraps, SwitchedOnMaskedAndHeld) {
    enable_arithmetic_traps();
    EXPECT_EQ(fegetexcept(), FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    EXPECT_EQ(mxcsr_denormal_masked(), 0u);
    {
        ArithmeticTrapsHeld held;
        EXPECT_EQ(fegetexcept(), 0);
        EXPECT_NE(mxcsr_denormal_masked(), 0u);
        volatile double zero = 0;
        volatile double r = 1.0 / zero; // no trap while held
        EXPECT_TRUE(r > 1e308);
    }
    EXPECT_EQ(fegetexcept(), FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    EXPECT_EQ(mxcsr_denormal_masked(), 0u);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "the held flags are discarded";
    mask_arithmetic_traps();
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_NE(mxcsr_denormal_masked(), 0u);
}

// The child's standard output goes to its standard error, where the death test looks,
// and its standard input is not a terminal, so the key wait returns at once.
void prepare_child() {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, STDIN_FILENO);
    install_math_signal_handler();
}

// Both lines run together, with nothing after them; the child's own start-up lines
// come before.
const char* const fatal_message =
    "Severe arithmetic error\\.Programmer can break here to proceed debugging\\.$";

// The real screen open, closed by the default hook.
void divide_by_zero_on_screen() {
    prepare_child();
    support::install_scripted_keys();
    screen_init();
    enable_arithmetic_traps();
    volatile double zero = 0;
    volatile double r = 1.0 / zero;
    std::fprintf(stderr, "survived %g\n", r);
}

void screen_closed_first() {
    std::fputs("[screen closed]", stdout);
}

void denormal_operand() {
    prepare_child();
    set_screen_close_hook(screen_closed_first);
    enable_arithmetic_traps();
    volatile float tiny = 1e-40f; // subnormal
    volatile float r = tiny * 2.0f;
    std::fprintf(stderr, "survived %g\n", double(r));
}

TEST(ArithmeticFaultDeathTest, DivisionByZeroClosesTheScreenAndAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(divide_by_zero_on_screen(), ::testing::KilledBySignal(SIGABRT),
                std::string("(^|\n)") + fatal_message);
}

TEST(ArithmeticFaultDeathTest, DenormalOperandTrapsAfterTheScreenIsClosed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(denormal_operand(), ::testing::KilledBySignal(SIGABRT),
                std::string("(^|\n)\\[screen closed\\]") + fatal_message);
}

} // namespace
