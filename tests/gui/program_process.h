#pragma once
// The built window program started as a process of its own, with its own home folder,
// working folder and console files; killed by its id if a test leaves it running.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"

namespace tebrio::test {

class ProgramProcess {
  public:
    // Starts `program` (a path) with no arguments, `home` as HOME, `cwd` as its working
    // folder and `environment` ("NAME=value") over the test's own. Throws std::system_error
    // when it cannot be started.
    ProgramProcess(const std::filesystem::path& program, const std::filesystem::path& home,
                   const std::filesystem::path& cwd, const std::filesystem::path& console_dir,
                   const std::vector<std::string>& environment = {});
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    pid_t pid() const { return process_.pid(); }
    // The exit status once the process has ended, or nothing while it still runs after
    // `limit`. -1 when a signal ended it.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
    bool running();
    void signal(int number) const;

    std::string out() const;
    std::string err() const;
    // The X window id of its first visible window, waiting up to `limit` for one; nothing
    // at once when the process has ended without one.
    std::optional<std::string> wait_for_window(std::chrono::milliseconds limit);

  private:
    std::filesystem::path out_;
    std::filesystem::path err_;
    Process process_;
};

// The visible windows of a process, as X window ids, one a line.
std::string windows_of(pid_t pid);
// Runs xdotool with `arguments` and gives what it printed on its standard output.
std::string xdotool(std::vector<std::string> arguments);

std::filesystem::path built_program();

}  // namespace tebrio::test
