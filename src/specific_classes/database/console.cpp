/*
 * Sends each piece of text to its stream at once or queues it, as the mode set at construction
 * says. Both public writers go through put, so the two streams share one queue and keep their
 * relative order.
 */
#include "specific_classes/database/console.h"

#include "platform/console_stream.h"

namespace tebrio {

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
        // Copied, because the viewed text may be gone by the time write_kept runs.
        kept_.push_back({to_standard_error, std::string(text)});
    } else {
        write(to_standard_error, text);
    }
}

void Console::write(bool to_standard_error, std::string_view text) {
    if (to_standard_error) {
        write_to_standard_error(text);
    } else {
        write_to_standard_output(text);
    }
}

}  // namespace tebrio
