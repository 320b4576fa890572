#include "gui/program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "support/program_folder.h"
#include "support/run_command.h"

extern char** environ;

namespace tebrio::test {
namespace {

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ProgramProcess::ProgramProcess(const std::filesystem::path& program,
                               const std::filesystem::path& home, const std::filesystem::path& cwd,
                               const std::filesystem::path& console_dir) {
    static int serial = 0;
    const std::string stem = "console-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    out_ = console_dir / (stem + ".out");
    err_ = console_dir / (stem + ".err");

    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "HOME=", 5) != 0) {
            variables.emplace_back(*entry);
        }
    }
    variables.push_back("HOME=" + home.string());
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    const int error = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "posix_spawn " + path);
    }
}

ProgramProcess::~ProgramProcess() {
    if (running()) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

std::optional<int> ProgramProcess::wait_for_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

bool ProgramProcess::running() {
    if (status_) {
        return false;
    }
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == 0) {
        return true;
    }
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

void ProgramProcess::signal(int number) const {
    kill(pid_, number);
}

std::string ProgramProcess::out() const {
    return read_all(out_);
}

std::string ProgramProcess::err() const {
    return read_all(err_);
}

std::optional<std::string> ProgramProcess::wait_for_window(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const std::string windows = windows_of(pid_);
        if (!windows.empty()) {
            return windows.substr(0, windows.find('\n'));
        }
        if (std::chrono::steady_clock::now() > deadline) {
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
