#pragma once
// A new, empty folder that only this user can enter, removed with everything in it when the
// object goes, or when the program is ended by a termination request. For the children that
// must not see the user's own files, such as a HOME.

#include <optional>
#include <string>

#include "platform/process/termination.h"

namespace tebrio {

class PrivateFolder {
  public:
    // In the system's temporary folder ($TMPDIR, else /tmp). When none can be made, path()
    // names a folder that does not exist, which serves the same end.
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool made_ = false;
    std::optional<termination::TemporaryFolder> on_signal_;
};

}  // namespace tebrio
