#pragma once

#include <string>
#include <string_view>

namespace tebrio {

// The bytes of a PNG kept in the program as base64 text (standard alphabet, no line
// breaks). Throws std::logic_error naming `module` when the text is not valid base64.
std::string decode_embedded_png(std::string_view base64, const char* module);

}  // namespace tebrio
