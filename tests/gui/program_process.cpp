/*
 * Starts the built program as a child process, keeps its console output in files and finds its
 * windows by running xdotool. Construction names the two files and launches the process; the
 * reading methods open those files afresh on each call, so they also work while the program is
 * still writing. Looking for a window goes by process id and needs a display that xdotool can
 * reach.
 */
#include "gui/program_process.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/program_folder.h"
#include "support/run_command.h"

namespace tebrio::test {
namespace {

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

namespace {

// The process id and a running number keep names apart when several programs share one console
// folder, even across test processes.
std::filesystem::path console_file(const std::filesystem::path& folder, const char* extension) {
    static int serial = 0;
    return folder /
           ("console-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + extension);
}

std::vector<std::string> with_home(const std::filesystem::path& home,
                                   std::vector<std::string> environment) {
    environment.insert(environment.begin(), "HOME=" + home.string());
    return environment;
}

}  // namespace

// The file paths are initialised before process_, which needs them, so the members must keep their
// order in the class.
ProgramProcess::ProgramProcess(const std::filesystem::path& program,
                               const std::filesystem::path& home, const std::filesystem::path& cwd,
                               const std::filesystem::path& console_dir,
                               const std::vector<std::string>& environment)
    : out_(console_file(console_dir, ".out")),
      err_(console_file(console_dir, ".err")),
      process_({.argv = {program.string()},
                .working_folder = cwd,
                .environment = with_home(home, environment),
                .in = Stream::null(),
                .out = Stream::to_file(out_),
                .err = Stream::to_file(err_)}) {}

std::optional<int> ProgramProcess::wait_for_exit(std::chrono::milliseconds limit) {
    // An empty result means still running at the limit; an ended process always gives a number.
    const std::optional<Ending> ending = process_.wait_for(limit);
    if (!ending) {
        return std::nullopt;
    }
    return ending->exit_status;
}

bool ProgramProcess::running() {
    return process_.running();
}

void ProgramProcess::signal(int number) const {
    process_.signal(number);
}

std::string ProgramProcess::out() const {
    return read_all(out_);
}

std::string ProgramProcess::err() const {
    return read_all(err_);
}

std::optional<std::string> ProgramProcess::wait_for_window(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Windows are looked for before the end and the deadline are checked, so even a zero limit
        // gets one look. Of several ids, one a line, the first is taken.
        const std::string windows = windows_of(process_.pid());
        if (!windows.empty()) {
            return windows.substr(0, windows.find('\n'));
        }
        if (!process_.running() || std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::string xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return run_command(arguments).out;
}

std::string windows_of(pid_t pid) {
    return xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)});
}

std::filesystem::path built_program() {
    return built_program_folder() / "tebrio";
}

}  // namespace tebrio::test
