/*
 * Starts a child with posix_spawnp and follows it until it is reaped. The constructor turns each
 * stream setting into a file action, which the child carries out in the order added. From then on
 * the stored ending is the shared state: while it is empty the child has not been reaped and its
 * id is still its own, and once it is set no further waitpid or kill is made.
 */
#include "support/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

extern char** environ;

namespace tebrio::test {
namespace {

// Splits a waitpid status into the two fields: exit 3 gives {3, 0}, an end by SIGKILL gives {-1,
// SIGKILL}.
Ending ending_of(int status) {
    if (WIFEXITED(status)) {
        return {WEXITSTATUS(status), 0};
    }
    return {-1, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// Ties the action list to a scope, so it is destroyed when the constructor throws too. Copying is
// barred because two owners would destroy the same list.
class FileActions {
  public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

// The child's ends of the pipes, closed in the test once the child has them.
class ChildEnds {
  public:
    ~ChildEnds() {
        for (const int fd : fds_) {
            ::close(fd);
        }
    }
    void keep(int fd) { fds_.push_back(fd); }

  private:
    std::vector<int> fds_;
};

std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // The name keeps its "=", so a change to "HOME=" replaces HOME but leaves a variable such
        // as HOMEPAGE alone.
        const std::string name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (const std::string& change : changes) {
            replaced = replaced || change.rfind(name, 0) == 0;
        }
        if (!replaced) {
            variables.push_back(variable);
        }
    }
    variables.insert(variables.end(), changes.begin(), changes.end());
    return variables;
}

}  // namespace

Process::Process(const ProcessSetup& setup) {
    if (setup.argv.empty()) {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "no command");
    }
    FileActions actions;
    // Closes these ends however the constructor is left. If the test kept a write end open,
    // reading the child's output would never reach end of file.
    ChildEnds child_ends;
    const Stream* streams[3] = {&setup.in, &setup.out, &setup.err};
    for (int target = 0; target < 3; ++target) {
        const Stream& stream = *streams[target];
        const int write_flags = O_WRONLY | O_CREAT | O_TRUNC;
        switch (stream.kind) {
            case Stream::Kind::inherit:
                break;
            case Stream::Kind::null:
                posix_spawn_file_actions_addopen(actions.get(), target, "/dev/null",
                                                 target == 0 ? O_RDONLY : O_WRONLY, 0);
                break;
            case Stream::Kind::file:
                // The mode 0600 matters only when the file is created; an existing one is emptied
                // and keeps its mode.
                posix_spawn_file_actions_addopen(actions.get(), target, stream.file.c_str(),
                                                 target == 0 ? O_RDONLY : write_flags, 0600);
                break;
            case Stream::Kind::descriptor:
                posix_spawn_file_actions_adddup2(actions.get(), stream.descriptor, target);
                break;
            case Stream::Kind::pipe: {
                int fds[2];
                // Close-on-exec keeps the original pipe ends out of the started program; the copy
                // made by dup2 does not carry the flag and stays open.
                if (::pipe2(fds, O_CLOEXEC) != 0) {
                    throw std::system_error(errno, std::generic_category(), "pipe");
                }
                // A pipe is read at fds[0] and written at fds[1]: for stdin the child reads and
                // the test writes, for the outputs it is the other way round.
                const int child_end = target == 0 ? fds[0] : fds[1];
                pipes_[target] = target == 0 ? fds[1] : fds[0];
                child_ends.keep(child_end);
                posix_spawn_file_actions_adddup2(actions.get(), child_end, target);
                break;
            }
        }
    }
    // Added after the stream actions, so a relative stream file is opened from the test's own
    // folder, not from the child's.
    if (setup.working_folder) {
        posix_spawn_file_actions_addchdir_np(actions.get(), setup.working_folder->c_str());
    }
    // The envp pointers lead into these strings, so they must stay alive and unchanged until the
    // spawn.
    std::vector<std::string> variables = environment_with(setup.environment);
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& argument : setup.argv) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int error =
        posix_spawnp(&pid_, argv[0], actions.get(), nullptr, argv.data(), envp.data());
    // The spawn returns its error number instead of setting errno. A constructor that throws gets
    // no destructor call, so the pipe ends are closed here.
    if (error != 0) {
        for (int& fd : pipes_) {
            if (fd >= 0) {
                ::close(fd);
                fd = -1;
            }
        }
        pid_ = -1;
        throw std::system_error(error, std::generic_category(), "cannot start " + setup.argv[0]);
    }
}

Process::~Process() {
    for (const int fd : pipes_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // running() reaps a child that has already ended, so the kill goes only to an id still held by
    // this child.
    if (pid_ > 0 && running()) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

bool Process::running() {
    if (ending_) {
        return false;
    }
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    // Zero means the child has not changed state; an interrupted call tells nothing, so it counts
    // as still running.
    if (ended == 0 || (ended < 0 && errno == EINTR)) {
        return true;
    }
    // If waitpid fails otherwise, the ending is unknown and stored as -1 with signal 0.
    ending_ = ended < 0 ? Ending{} : ending_of(status);
    return false;
}

Ending Process::wait() {
    if (!ending_) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0) {
            if (errno != EINTR) {
                throw std::system_error(errno, std::generic_category(), "waitpid");
            }
        }
        ending_ = ending_of(status);
    }
    return *ending_;
}

std::optional<Ending> Process::wait_for(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running()) {
        // The state is checked before the clock, so even a limit of zero notices a child that has
        // already ended.
        if (std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ending_;
}

void Process::signal(int number) const {
    // A reaped id may be given to another process, so nothing is sent once the ending is known.
    if (pid_ > 0 && !ending_) {
        ::kill(pid_, number);
    }
}

int Process::take_pipe(int stream) {
    const int fd = pipes_[stream];
    // Ownership passes to the caller: the destructor skips -1 and will not close the descriptor a
    // second time.
    pipes_[stream] = -1;
    return fd;
}

}  // namespace tebrio::test
