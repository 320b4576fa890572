#include "platform/process/command_line.h"

#include <stdexcept>

namespace tebrio {
namespace {

// Backslashes are literal except before a quote: there 2n of them stand for n, and 2n + 1
// for n and a literal quote.
void append_quoted(std::string& line, const std::string& argument) {
    const bool plain =
        !argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos;
    if (plain) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            line.append(2 * backslashes + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        backslashes = 0;
        line += c;
    }
    // Doubled, so that the closing quote stays a quote.
    line.append(2 * backslashes, '\\');
    line += '"';
}

}  // namespace

std::string windows_command_line(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return {};
    }
    if (argv.front().find('"') != std::string::npos) {
        throw std::invalid_argument("a program name cannot hold a quote: " + argv.front());
    }
    std::string line = '"' + argv.front() + '"';
    for (std::size_t i = 1; i < argv.size(); ++i) {
        line += ' ';
        append_quoted(line, argv[i]);
    }
    return line;
}

}  // namespace tebrio
