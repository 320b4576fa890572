/*
 * Writes a text to standard output or standard error and has it out before returning. Standard
 * output goes through stdio with a flush, as standard error does on Windows; elsewhere standard
 * error is written straight to its descriptor.
 */
#include "platform/console_stream.h"

#include <cerrno>
#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tebrio {

void write_to_standard_error(std::string_view text) {
#ifdef _WIN32
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
#else
    while (!text.empty()) {
        // write may take part of the text; the loop goes on with the rest, and starts again after
        // a signal.
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Any other error drops what is left.
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
#endif
}

void write_to_standard_output(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace tebrio
