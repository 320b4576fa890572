#include "specific_classes/database/console.h"

#include <cerrno>
#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tebrio {
namespace {

// A console that cannot take the text loses it; the text is still kept where it matters.
void write_standard_error(std::string_view text) {
#ifdef _WIN32
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
#else
    while (!text.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
#endif
}

void write_standard_output(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void Console::to_standard_output(std::string_view text) {
    put(false, text);
}

void Console::to_standard_error(std::string_view text) {
    put(true, text);
}

void Console::write_kept() {
    for (const Piece& piece : kept_) {
        write(piece.to_standard_error, piece.text);
    }
    kept_.clear();
}

void Console::put(bool to_standard_error, std::string_view text) {
    if (mode_ == Mode::keep) {
        kept_.push_back({to_standard_error, std::string(text)});
    } else {
        write(to_standard_error, text);
    }
}

void Console::write(bool to_standard_error, std::string_view text) {
    if (to_standard_error) {
        write_standard_error(text);
    } else {
        write_standard_output(text);
    }
}

}  // namespace tebrio
