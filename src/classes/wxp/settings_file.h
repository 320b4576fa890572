#pragma once
// The user's settings file: the store that every window's helper shares, read once when the
// program starts and written back when a window saves what it remembers.

#include <memory>
#include <string>

class wxFileConfig;

namespace tebrio {

class SettingsFile {
  public:
    // Reads `folder`/`name` when it is there and makes it the shared store of the window
    // helpers made from now on, which save into that file. A file that cannot be read gives
    // an empty store: the windows start as designed, and saving replaces it.
    SettingsFile(const std::string& folder, const std::string& name);
    // The helpers share no store and save nothing any more.
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Where the user's settings of `program` go: under XDG_CONFIG_HOME (or ~/.config) on
    // Linux, under the roaming application data on Windows.
    static std::string user_folder(const std::string& program);

  private:
    std::unique_ptr<wxFileConfig> store_;
};

}  // namespace tebrio
