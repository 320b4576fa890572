#pragma once

#include <optional>
#include <string>

namespace tebrio {

// The absolute folder of the running executable, every symbolic link resolved, without a
// trailing separator.
std::string program_folder();

// The folder of `file`, with every symbolic link of `file` resolved (the target's folder).
std::string resolved_folder_of(const std::string& file);

// Makes `folder` the process's working folder; false when it cannot.
bool change_working_folder(const std::string& folder);
std::string working_folder();
// The working folder, or nothing when it no longer exists (removed after we entered it).
std::optional<std::string> existing_working_folder();

}  // namespace tebrio
