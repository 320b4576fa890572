#pragma once
// A test that starts the program in-process, as OnInit does, from a program folder of its
// choosing, and ends it afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "gui/gui_support.h"
#include "single_app.h"
#include "support/temp_folder.h"

namespace tebrio::test {

// Starts from an empty program folder: no catalogue, so every text shows as written.
class StartedWindow : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::canonical(bare_.path());
        ASSERT_TRUE(app().start(folder_.string()));
        ASSERT_TRUE(app().presenter && app().presenter->view);
    }
    void TearDown() override { end_started_app(); }

    Presenter& presenter() { return *app().presenter; }
    View& view() { return *app().presenter->view; }
    const std::filesystem::path& folder() const { return folder_; }

  private:
    TempFolder bare_;
    std::filesystem::path folder_;
};

}  // namespace tebrio::test
