#pragma once
// The one way the tests start a process: without a shell, its standard streams where the test
// wants them, its working folder and environment as given, and ended by its id (SIGKILL,
// then reaped) if the test lets go of it while it still runs. run_command.h builds on it.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tebrio::test {

// Where one standard stream of the child goes.
struct Stream {
    enum class Kind { inherit, null, file, descriptor, pipe };
    Kind kind = Kind::inherit;
    std::filesystem::path file;  // for file: written from the start (or read, for stdin)
    int descriptor = -1;         // for descriptor: the test's own, duplicated

    static Stream inherit() { return {}; }
    static Stream null() { return {Kind::null, {}, -1}; }
    static Stream to_file(std::filesystem::path path) { return {Kind::file, std::move(path), -1}; }
    static Stream to_descriptor(int fd) { return {Kind::descriptor, {}, fd}; }
    // A pipe whose other end the test takes with Process::take_pipe.
    static Stream pipe() { return {Kind::pipe, {}, -1}; }
};

struct ProcessSetup {
    // argv[0] is looked up in PATH when it holds no "/".
    std::vector<std::string> argv;
    std::optional<std::filesystem::path> working_folder = std::nullopt;
    // "NAME=value" entries that replace NAME in the test's own environment or add it.
    std::vector<std::string> environment = {};
    Stream in = Stream::null();
    Stream out = Stream::inherit();
    Stream err = Stream::inherit();
};

// How a process ended: its exit status, or -1 and the signal that ended it.
struct Ending {
    int exit_status = -1;
    int signal = 0;
};

class Process {
  public:
    // Throws std::system_error when the process cannot be started.
    explicit Process(const ProcessSetup& setup);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Blocks until the process has ended.
    Ending wait();
    // The ending once the process has ended, or nothing while it still runs after `limit`.
    std::optional<Ending> wait_for(std::chrono::milliseconds limit);
    void signal(int number) const;
    // The test's end of a stream given as Stream::pipe() (0 stdin, 1 stdout, 2 stderr); the
    // caller closes it. -1 once taken or when the stream is no pipe.
    int take_pipe(int stream);

  private:
    pid_t pid_ = -1;
    std::optional<Ending> ending_;
    int pipes_[3] = {-1, -1, -1};
};

}  // namespace tebrio::test
