/*
 * Ties a folder's life to an object's: the constructor creates it or throws, the accessors build
 * paths inside it, and the destructor deletes the tree.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when
// the test is done.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tebrio::test {

class TempFolder {
  public:
    TempFolder() {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tebrio-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        // A destructor must not throw, so errors are dropped. Owner permissions come back first,
        // or a folder made read-only could not be emptied.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same folder again.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace tebrio::test
