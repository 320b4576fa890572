#pragma once
// A Windows command line that gives back exactly `argv` when the child splits it the way
// CommandLineToArgvW and the C runtime's start-up do: no shell between, no character of an
// argument taken as syntax. UTF-8 in, UTF-8 out.

#include <string>
#include <vector>

namespace tebrio {

// argv[0] is the program, read by the simpler rule for it: quoted, no escapes. A program
// name holding a quote cannot be written so (no Windows file name holds one):
// std::invalid_argument.
std::string windows_command_line(const std::vector<std::string>& argv);

}  // namespace tebrio
