#pragma once
// Temporary folders and the program folder for the report tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "specific_classes/config.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace tebrio::testing {

// A temporary folder, with the path of a file in it as text.
class TempFolder : public test::TempFolder {
  public:
    std::string file(const std::string& name) const { return (path() / name).string(); }
};

inline std::string program_dir() {
    return test::built_program_folder().string();
}

inline std::filesystem::path font_in(const std::string& folder) {
    return std::filesystem::path(folder) / "fonts" / "open-sans" / "OpenSans-Regular.ttf";
}

}  // namespace tebrio::testing
