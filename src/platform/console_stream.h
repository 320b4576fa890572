#pragma once
// The program's own standard output and standard error, written whole and at once. A
// console that cannot take the text loses it: nothing here fails the caller.

#include <string_view>

namespace tebrio {

void write_to_standard_error(std::string_view text);
void write_to_standard_output(std::string_view text);

}  // namespace tebrio
