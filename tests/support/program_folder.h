#pragma once
// The build's program folder (the binaries with locale/ and fonts/ beside them), which the
// test runner names in TEBRIO_PROGRAM_DIR and makes the tests' working folder.

#include <cstdlib>
#include <filesystem>

namespace tebrio::test {

inline std::filesystem::path built_program_folder() {
    const char* const folder = std::getenv("TEBRIO_PROGRAM_DIR");
    return std::filesystem::absolute(folder != nullptr ? std::filesystem::path(folder)
                                                       : std::filesystem::current_path());
}

}  // namespace tebrio::test
