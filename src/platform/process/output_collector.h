#pragma once
// What both implementations of run_process do with the pieces a child prints, wherever they
// were read: standard output to ProcessOptions::on_output or kept whole, standard error's
// end kept and shown to ProcessOptions::on_standard_error.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/process/child_process.h"

namespace tebrio {

// Keeps the last `limit` bytes of what is appended; `cut` once earlier bytes were dropped.
void append_tail(std::string& tail, bool& cut, const char* data, std::size_t size,
                 std::size_t limit);

class OutputCollector {
  public:
    OutputCollector(ProcessOutput& output, const ProcessOptions& options)
        : output_(output), options_(options) {}

    void standard_output(std::string_view piece);
    void standard_error(std::string_view piece);
    // Once both streams are at their end.
    void finish();

  private:
    ProcessOutput& output_;
    const ProcessOptions& options_;
};

}  // namespace tebrio
