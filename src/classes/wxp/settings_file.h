#pragma once
// The user's preferences file: the store that every window's helper shares, read once when
// the program starts and written back when a window saves what it remembers.

#include <memory>
#include <string>

class wxFileConfig;

namespace tebrio {

class SettingsFile {
  public:
    // Reads the file at `path` when it is there and makes it the shared store of the window
    // helpers made from now on, which save into that file. A file that cannot be read gives
    // an empty store: the windows start as designed, and saving replaces it.
    explicit SettingsFile(const std::string& path);
    // The helpers share no store and save nothing any more.
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // The toolkit's place for the preferences of `program`: ~/.program on Linux,
    // program.ini in the roaming application data on Windows.
    static std::string user_file(const std::string& program);

  private:
    std::unique_ptr<wxFileConfig> store_;
};

}  // namespace tebrio
