#pragma once
// Runs one command as a child process, without a shell: the arguments reach it exactly as
// given. Its standard input is fed from memory and then closed; its standard output and
// standard error are read to their end while the input is still being written, so a child
// that prints a lot before it has read all its input cannot block either side.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tebrio {

// The command could not be started (not on the search path, not executable, no resources).
class ProcessStartError : public std::runtime_error {
  public:
    ProcessStartError(const std::string& message, int error_number)
        : std::runtime_error(message), error_number(error_number) {}
    const int error_number;
};

struct ProcessOutput {
    std::string standard_output;
    std::string standard_error;
    bool exited = false;  // ended by itself, exit_status is valid
    int exit_status = 0;
    int signal = 0;  // the signal that ended it, when it did not end by itself

    bool succeeded() const { return exited && exit_status == 0; }
};

struct ProcessOptions {
    // Where the child's standard error is copied to as it arrives, besides being kept in
    // ProcessOutput; -1 copies it nowhere.
    int copy_standard_error_to = 2;
};

// Starts argv[0], looked up on the search path, with `argv` as its arguments; writes `input`
// to its standard input and closes it; returns when the child has ended and both of its
// output streams are at their end. Throws ProcessStartError when it cannot be started, and
// std::system_error when waiting for it fails on the way.
ProcessOutput run_process(const std::vector<std::string>& argv, std::string_view input,
                          const ProcessOptions& options = {});

}  // namespace tebrio
