/*
 * Collects the program's arguments as UTF-8 text and switches a Windows console to UTF-8 while a
 * Utf8Console exists. Elsewhere the arguments are copied as they come and the console object does
 * nothing.
 */
#include "platform/command_line_arguments.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include "platform/wide_text.h"
#endif

namespace tebrio {

#ifdef _WIN32

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // Without the wide command line, the C runtime's argv still gives usable arguments.
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.push_back(utf8_text(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

namespace {

// GetConsoleMode fails for files and pipes, so a redirected stream does not count as a console.
bool is_console(DWORD which) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

}  // namespace

Utf8Console::Utf8Console() {
    if (is_console(STD_OUTPUT_HANDLE) || is_console(STD_ERROR_HANDLE)) {
        previous_code_page_ = ::GetConsoleOutputCP();
        ::SetConsoleOutputCP(CP_UTF8);
    }
}

// The console is the user's: it gets its code page back for the next program.
Utf8Console::~Utf8Console() {
    // Zero means that the constructor found no console and changed nothing.
    if (previous_code_page_ != 0) {
        ::SetConsoleOutputCP(previous_code_page_);
    }
}

#else

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

#endif

}  // namespace tebrio
