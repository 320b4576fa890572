#pragma once
// Temporary folders and the program folder for the report tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "specific_classes/config.h"

namespace tebrio::testing {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tebrio-report-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::string program_dir() {
    const char* dir = std::getenv("TEBRIO_PROGRAM_DIR");
    return dir ? dir : std::filesystem::current_path().string();
}

inline std::filesystem::path font_in(const std::string& folder) {
    return std::filesystem::path(folder) / "fonts" / "open-sans" / "OpenSans-Regular.ttf";
}

}  // namespace tebrio::testing
