#pragma once
// The system's wide text (UTF-16 on Windows) from the program's UTF-8, and back, for the
// calls of the system that take or give wide text: command lines, environments, messages,
// the console. Paths go through path_text.h. Bytes or units that are no character become
// U+FFFD, so a conversion never fails.

#include <string>
#include <string_view>

namespace tebrio {

std::wstring wide_text(std::string_view utf8);
std::string utf8_text(std::wstring_view wide);

}  // namespace tebrio
