#include "platform/process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/process/unique_fd.h"

extern char** environ;

namespace tebrio {
namespace {

[[noreturn]] void throw_errno(int error_number, const char* what) {
    throw std::system_error(error_number, std::generic_category(), what);
}

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
};

// Close-on-exec, so that no other child started meanwhile keeps one of our pipes open.
Pipe make_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw ProcessStartError("cannot make a pipe", errno);
    }
    return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

class SpawnFileActions {
  public:
    SpawnFileActions() {
        if (const int error = posix_spawn_file_actions_init(&actions_); error != 0) {
            throw ProcessStartError("cannot prepare the child's files", error);
        }
    }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    void dup2(int fd, int target) {
        if (const int error = posix_spawn_file_actions_adddup2(&actions_, fd, target); error != 0) {
            throw ProcessStartError("cannot prepare the child's files", error);
        }
    }
    // Descriptors that other parts of the program (or whoever started it) left inheritable
    // are none of the child's business.
    void close_from(int first) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        if (const int error = posix_spawn_file_actions_addclosefrom_np(&actions_, first);
            error != 0) {
            throw ProcessStartError("cannot prepare the child's files", error);
        }
#else
        (void)first;
#endif
    }
    const posix_spawn_file_actions_t* get() const {
        return &actions_;
    }

  private:
    posix_spawn_file_actions_t actions_;
};

// The child starts with no signal blocked and SIGPIPE at its default action, whatever this
// thread has blocked or the program ignores.
class SpawnAttributes {
  public:
    SpawnAttributes() {
        if (const int error = posix_spawnattr_init(&attributes_); error != 0) {
            throw ProcessStartError("cannot prepare the child's attributes", error);
        }
        sigset_t none;
        sigemptyset(&none);
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &pipe_signal);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

// A child that stops reading early must give us EPIPE, not end the whole program with
// SIGPIPE. The signal is blocked in this thread only, and one raised meanwhile is taken off
// again before the old mask comes back.
class SigpipeBlocked {
  public:
    SigpipeBlocked() {
        sigemptyset(&pipe_signal_);
        sigaddset(&pipe_signal_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal_, &previous_);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeBlocked() {
        if (!was_pending_) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec no_wait{};
                sigtimedwait(&pipe_signal_, nullptr, &no_wait);
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeBlocked(const SigpipeBlocked&) = delete;
    SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

  private:
    sigset_t pipe_signal_;
    sigset_t previous_;
    bool was_pending_ = false;
};

// A started child is always reaped; one left behind by an exception is killed first, so
// that nothing waits for a child that might never end.
class Child {
  public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    int wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0) {
            if (errno != EINTR) {
                const int error = errno;
                pid_ = -1;
                throw_errno(error, "waitpid");
            }
        }
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_;
};

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;  // a console that cannot take the copy loses it; the text is still kept
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Appends what is there to read; closes the pipe at its end.
void read_some(UniqueFd& from, std::string& into, int copy_to) {
    char buffer[65536];
    const ssize_t n = ::read(from.get(), buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        if (copy_to >= 0) {
            write_all(copy_to, buffer, static_cast<std::size_t>(n));
        }
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        from.reset();
    }
}

void exchange(UniqueFd& to_child, std::string_view input, UniqueFd& child_output,
              UniqueFd& child_errors, ProcessOutput& output, int copy_errors_to) {
    std::size_t written = 0;
    if (input.empty()) {
        to_child.reset();
    }
    constexpr short kReadable = POLLIN | POLLHUP | POLLERR;
    while (to_child.is_open() || child_output.is_open() || child_errors.is_open()) {
        pollfd fds[3];
        nfds_t count = 0;
        int input_slot = -1;
        int output_slot = -1;
        int errors_slot = -1;
        if (to_child.is_open()) {
            input_slot = static_cast<int>(count);
            fds[count++] = {to_child.get(), POLLOUT, 0};
        }
        if (child_output.is_open()) {
            output_slot = static_cast<int>(count);
            fds[count++] = {child_output.get(), POLLIN, 0};
        }
        if (child_errors.is_open()) {
            errors_slot = static_cast<int>(count);
            fds[count++] = {child_errors.get(), POLLIN, 0};
        }
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw_errno(errno, "poll");
        }
        if (input_slot >= 0 && (fds[input_slot].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const std::size_t chunk = std::min<std::size_t>(input.size() - written, 65536);
            const ssize_t n = ::write(to_child.get(), input.data() + written, chunk);
            if (n >= 0) {
                written += static_cast<std::size_t>(n);
                if (written == input.size()) {
                    to_child.reset();
                }
            } else if (errno != EINTR && errno != EAGAIN) {
                // The child stopped reading; what that means shows in its exit status.
                to_child.reset();
            }
        }
        if (output_slot >= 0 && (fds[output_slot].revents & kReadable) != 0) {
            read_some(child_output, output.standard_output, -1);
        }
        if (errors_slot >= 0 && (fds[errors_slot].revents & kReadable) != 0) {
            read_some(child_errors, output.standard_error, copy_errors_to);
        }
    }
}

}  // namespace

ProcessOutput run_process(const std::vector<std::string>& argv, std::string_view input,
                          const ProcessOptions& options) {
    if (argv.empty() || argv.front().empty()) {
        throw ProcessStartError("no command to start", EINVAL);
    }
    Pipe input_pipe = make_pipe();
    Pipe output_pipe = make_pipe();
    Pipe errors_pipe = make_pipe();

    SpawnFileActions actions;
    actions.dup2(input_pipe.read_end.get(), STDIN_FILENO);
    actions.dup2(output_pipe.write_end.get(), STDOUT_FILENO);
    actions.dup2(errors_pipe.write_end.get(), STDERR_FILENO);
    actions.close_from(STDERR_FILENO + 1);
    const SpawnAttributes attributes;

    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);

    const SigpipeBlocked sigpipe_blocked;
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, argv.front().c_str(), actions.get(), attributes.get(),
                                       arguments.data(), environ);
        error != 0) {
        throw ProcessStartError(
            "cannot start " + argv.front() + ": " + std::generic_category().message(error), error);
    }
    Child child(pid);
    // Only the child keeps these ends, so that our reads see the end of its output.
    input_pipe.read_end.reset();
    output_pipe.write_end.reset();
    errors_pipe.write_end.reset();

    const int flags = ::fcntl(input_pipe.write_end.get(), F_GETFL);
    if (flags < 0 || ::fcntl(input_pipe.write_end.get(), F_SETFL, flags | O_NONBLOCK) < 0) {
        throw_errno(errno, "fcntl");
    }

    ProcessOutput output;
    exchange(input_pipe.write_end, input, output_pipe.read_end, errors_pipe.read_end, output,
             options.copy_standard_error_to);

    const int status = child.wait();
    if (WIFEXITED(status)) {
        output.exited = true;
        output.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        output.signal = WTERMSIG(status);
    }
    return output;
}

}  // namespace tebrio
