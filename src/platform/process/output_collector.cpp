/*
 * Routes a child's two output streams as pieces arrive: standard output goes to a callback or a
 * growing string, standard error first into a bounded tail and then to its callback. Between
 * pieces the tail may hold up to twice the limit, so finish() has to run last to trim it.
 */
#include "platform/process/output_collector.h"

namespace tebrio {

void append_tail(std::string& tail, bool& cut, const char* data, std::size_t size,
                 std::size_t limit) {
    if (size >= limit) {
        tail.assign(data + size - limit, limit);
        cut = true;
        return;
    }
    tail.append(data, size);
    if (tail.size() > limit) {
        // Dropped in large steps, so that a long stream is not shifted for every piece.
        if (tail.size() > 2 * limit) {
            // With a limit of 100, a tail of 200 bytes stays whole and one of 201 shrinks to its
            // last 100.
            tail.erase(0, tail.size() - limit);
        }
        cut = true;
    }
}

void OutputCollector::standard_output(std::string_view piece) {
    if (options_.on_output) {
        options_.on_output(piece);
    } else {
        output_.standard_output.append(piece);
    }
}

void OutputCollector::standard_error(std::string_view piece) {
    append_tail(output_.standard_error, output_.standard_error_cut, piece.data(), piece.size(),
                options_.standard_error_limit);
    if (options_.on_standard_error) {
        options_.on_standard_error(piece);
    }
}

void OutputCollector::finish() {
    std::string& tail = output_.standard_error;
    if (tail.size() > options_.standard_error_limit) {
        tail.erase(0, tail.size() - options_.standard_error_limit);
    }
}

}  // namespace tebrio
