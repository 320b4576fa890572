#pragma once

#include <string>
#include <string_view>

namespace tebrio {

// A letter at the start or after any character that is not a letter goes to upper case,
// every other letter to lower case, all else stays: "o'hara park" -> "O'Hara Park",
// "3RD ARENA" -> "3Rd Arena". Letters are Unicode letters, so "ÁVILA" -> "Ávila".
std::string title_case(std::string_view text);

}  // namespace tebrio
