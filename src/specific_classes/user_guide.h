#pragma once
// The user guide that ships with the program, which the about box links to.

#include <optional>
#include <string>

namespace tebrio {

// The guide as a file: URL, looked for from the program folder: beside the programs (the
// Windows program folder) or among the installed documents (<prefix>/lib/tebrio and
// <prefix>/share/doc/tebrio). Nothing when neither holds it, as in a build tree.
std::optional<std::string> user_guide_url(const std::string& program_folder);

// An absolute path as a file: URL: "/" between the parts, a drive letter after a third "/",
// and every byte other than letters, digits and "-._~/:" percent-encoded.
std::string file_url(const std::string& absolute_path);

}  // namespace tebrio
