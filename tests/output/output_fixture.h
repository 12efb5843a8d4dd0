// An open screen with a scripted keyboard, standard output captured (the bell is a byte
// there), and a scratch directory as the working directory for the exported files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "device/graphics.h"
#include "platform/framebuffer.h"
#include "platform/platform.h"
#include "state/design_state.h"
#include "support/program_state.h"
#include "support/scratch_files.h"
#include "support/scripted_keys.h"
#include "ui/window.h"

class OutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        previous_dir_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "vortan-output-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);

        ::testing::internal::CaptureStdout();
        support::reset_program_state();
        keys = &support::install_scripted_keys();
        screen_init();
        allocate_export_buffers();
        setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
        clearviewport();
        setcolor(15);
    }
    void TearDown() override {
        EXPECT_EQ(keys->overruns(), 0) << "more keys were read than were scripted";
        closegraph();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), keys->bells());
        support::reset_program_state();
        std::filesystem::current_path(previous_dir_);
        std::filesystem::remove_all(dir_);
    }

    // Names of the files in the scratch directory, sorted.
    std::string files() const { return support::directory_listing(dir_.string()); }

    support::ScriptedKeys* keys = nullptr;

  private:
    std::filesystem::path previous_dir_;
    std::filesystem::path dir_;
};
