// Opening and closing the graphics mode over a stand-in backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device/graphics.h"
#include "platform/platform.h"
#include "support/program_state.h"

namespace {

// Opens successfully when given an empty text, otherwise fails with that text as the error. The
// remaining calls do nothing, so no display is needed.
class StubBackend : public platform::Backend {
  public:
    explicit StubBackend(std::string failure) : failure_(std::move(failure)) {}
    bool open(std::string& error) override {
        error = failure_;
        return failure_.empty();
    }
    void close() override {}
    void pump(platform::InputSink&, int) override {}
    void present(const platform::Framebuffer&, const platform::CursorState&) override {}
    void bell() override {}

  private:
    std::string failure_;
};

class Mode : public ::testing::Test {
  protected:
    // The backend and the graphics state are shared by the whole program, so the next test must
    // not inherit them.
    void TearDown() override { support::reset_program_state(); }
};

TEST_F(Mode, DetectionChoosesTheOneModeAndClearsTheScreen) {
    platform::set_backend(std::make_unique<StubBackend>(""));
    // A lit pixel and a changed colour beforehand make the clearing and the return to colour 15
    // visible.
    platform::framebuffer().set(5, 5, 9);
    setcolor(3);
    // Driver 0 asks initgraph to detect the hardware.
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_TRUE(platform::graphics_open());
    EXPECT_EQ(platform::framebuffer().get(5, 5), 0);
    EXPECT_EQ(getcolor(), 15);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    closegraph();
    EXPECT_FALSE(platform::graphics_open());
}

TEST_F(Mode, FailureIsReportedOnceWithTheBackendsText) {
    platform::set_backend(std::make_unique<StubBackend>("no display"));
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    // Kept in a variable because a second read gives grOk; the message can still be looked up by
    // the code.
    const int code = graphresult();
    EXPECT_LT(code, 0);
    EXPECT_EQ(driver, code);
    EXPECT_STREQ(grapherrormsg(code), "no display");
    EXPECT_EQ(graphresult(), grOk) << "reading the result resets it";
    EXPECT_FALSE(platform::graphics_open());
}

} // namespace
