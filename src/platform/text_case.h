#pragma once
// One rule of letters and their cases for the whole program, the same whatever locale the
// user runs in: the window and tebrio-batch have to print the same cards and name the same
// files. It follows Unicode's simple case mappings (the C.UTF-8 tables; the system's own on
// Windows); where those are not to be had, ASCII alone.

#include <string>
#include <string_view>

namespace tebrio {

bool is_letter(char32_t c);
char32_t upper_case(char32_t c);
char32_t lower_case(char32_t c);

// Every character of valid UTF-8 text in lower case.
std::string lower_case(std::string_view text);

}  // namespace tebrio
