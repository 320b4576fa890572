#pragma once
// The program's own arguments as UTF-8 text, as every path in the program is.

#include <string>
#include <vector>

namespace tebrio {

// argv[0] first. On Windows they are read again from the wide command line: the C runtime's
// argv is in the ANSI code page, which has lost every letter that page lacks ("Natación"
// comes through, but neither "Łódź" nor "日本" does, and none of them as UTF-8).
std::vector<std::string> command_line_arguments(int argc, char** argv);

// While it lives, a Windows console that standard output or error writes to shows UTF-8
// text as such instead of as the console's own code page; files and pipes get the bytes
// unchanged in any case. Nothing elsewhere.
class Utf8Console {
  public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

  private:
    [[maybe_unused]] unsigned int previous_code_page_ = 0;  // kept on Windows only
};

}  // namespace tebrio
