#pragma once

#include <string>
#include <string_view>

namespace tebrio {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The number of characters (code points) of valid UTF-8 text.
std::size_t utf8_length(std::string_view text);

// The first `count` characters of valid UTF-8 text (all of it when it is shorter).
std::string_view utf8_prefix(std::string_view text, std::size_t count);

// Code points of valid UTF-8 text, and back.
std::u32string utf8_decode(std::string_view text);
std::string utf8_encode(std::u32string_view code_points);

}  // namespace tebrio
