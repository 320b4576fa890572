#pragma once
// Runs one command as a child process, without a shell: the arguments reach it exactly as
// given. Its standard input is fed from memory and then closed; its standard output and
// standard error are read to their end while the input is still being written, so a child
// that prints a lot before it has read all its input cannot block either side.
//
// The child leads a process group of its own (on Windows: a job object of its own), and the
// whole group goes when the child is given up: on a time limit, on a cancellation, on an
// exception from the output callback, and when this program is ended by a termination
// signal (see termination.h; on Windows, when it ends in any way).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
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
    // Empty when ProcessOptions::on_output took the output.
    std::string standard_output;
    // The last ProcessOptions::standard_error_limit bytes of it.
    std::string standard_error;
    bool standard_error_cut = false;  // earlier bytes were dropped
    bool exited = false;              // ended by itself, exit_status is valid
    int exit_status = 0;
    int signal = 0;  // the signal that ended it, when it did not end by itself
    // Given up: nothing came for ProcessOptions::silence_limit (the group was killed).
    bool timed_out = false;
    // Given up on request (ProcessOptions::cancel).
    bool cancelled = false;

    bool succeeded() const { return exited && exit_status == 0 && !timed_out && !cancelled; }
};

struct ProcessOptions {
    // At most this much of standard error is kept, its end: the end says why it stopped.
    std::size_t standard_error_limit = 64 * 1024;
    // With neither output nor an exit for this long, the child's group is killed and the
    // run comes back timed out. Zero waits for ever.
    std::chrono::milliseconds silence_limit{30000};
    // Takes each piece of standard output as it arrives instead of keeping it. An exception
    // from it kills the child's group and reaches the caller.
    std::function<void(std::string_view)> on_output;
    // Also sees each piece of standard error as it arrives, all of it.
    std::function<void(std::string_view)> on_standard_error;
    // The child's whole environment, "NAME=value" each; nothing means ours. Windows' own
    // SystemRoot is added when left out: its libraries do not load without it.
    std::optional<std::vector<std::string>> environment;
    // Set from elsewhere to give the child up; looked at several times a second.
    const std::atomic<bool>* cancel = nullptr;
    // Called once the child has started, before anything is read from it: for what should
    // begin only after it, such as a second child that would otherwise be started first.
    std::function<void()> on_started;
};

// Starts argv[0], looked up on the search path (on Windows, where CreateProcess looks, and
// with ".exe" added), with `argv` as its arguments, quoted for Windows by
// windows_command_line; writes `input`
// to its standard input and closes it; returns when the child has ended and both of its
// output streams are at their end, or when it has been given up. Throws ProcessStartError
// when it cannot be started, and std::system_error when waiting for it fails on the way.
ProcessOutput run_process(const std::vector<std::string>& argv, std::string_view input,
                          const ProcessOptions& options = {});

}  // namespace tebrio
