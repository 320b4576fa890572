#include "platform/process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/process/output_collector.h"
#include "platform/process/termination.h"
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

// What a child's output pipe is asked to hold.
constexpr int kRoomyPipe = 1 << 20;

// Close-on-exec, so that no other child started meanwhile keeps one of our pipes open.
Pipe make_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw ProcessStartError("cannot make a pipe", errno);
    }
    return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// Everything the child needs between vfork and exec, made beforehand: sharing our memory
// until it has started its command, it may neither allocate nor take a lock.
struct ChildStart {
    int input;  // become its standard input, output and error
    int output;
    int errors;
    int report;  // close-on-exec: a failed start writes its errno here
    pid_t parent;
    char* const* candidates;  // the paths to try, in the search path's order
    char* const* argv;
    char* const* envp;
};

// An end of ours that must become one of the child's standard streams; one that already is
// that number only loses its close-on-exec flag.
void become(int fd, int target) {
    if (fd == target) {
        ::fcntl(fd, F_SETFD, 0);
    } else {
        ::dup2(fd, target);
    }
}

// Descriptors that other parts of the program (or whoever started it) left inheritable
// are none of the child's business; only `keep`, the report pipe, stays until the exec.
void close_from(int first, int keep) {
#ifdef SYS_close_range
    if (keep > first) {
        ::syscall(SYS_close_range, first, keep - 1, 0);
    }
    ::syscall(SYS_close_range, std::max(first, keep + 1), ~0U, 0);
#else
    (void)first;
    (void)keep;
#endif
}

// Only async-signal-safe calls from here on. The child starts with no signal blocked and
// with SIGPIPE and SIGXFSZ at their default actions, whatever this thread has blocked or
// the program ignores (tebrio-batch ignores both); our handlers are not its handlers.
[[noreturn]] void start_child(const ChildStart& start) noexcept {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        struct sigaction action {};
        if (::sigaction(signal_number, nullptr, &action) != 0) {
            continue;
        }
        const bool ours = action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
        if (ours || signal_number == SIGPIPE || signal_number == SIGXFSZ) {
            action.sa_handler = SIG_DFL;
            action.sa_flags = 0;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal_number, &action, nullptr);
        }
    }
    // A group of its own, so that everything it starts can be ended with it, and a
    // terminal's Ctrl+C reaches us, who end it, rather than it alone.
    ::setpgid(0, 0);
#ifdef __linux__
    // Should we be killed outright, with no chance to end it, it goes with us; a parent
    // gone before the request was made would never send the signal.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != start.parent) {
        ::_exit(127);
    }
#endif
    become(start.input, STDIN_FILENO);
    become(start.output, STDOUT_FILENO);
    become(start.errors, STDERR_FILENO);
    close_from(STDERR_FILENO + 1, start.report);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // As the search of execvp: a directory where it cannot be run is remembered, one where
    // it is not is passed over, anything else ends the search.
    int error = ENOENT;
    bool denied = false;
    for (char* const* candidate = start.candidates; *candidate != nullptr; ++candidate) {
        ::execve(*candidate, start.argv, start.envp);
        error = errno;
        if (error == EACCES) {
            denied = true;
        } else if (error != ENOENT && error != ENOTDIR && error != ESTALE && error != ENODEV &&
                   error != ETIMEDOUT) {
            break;
        }
    }
    if (denied && (error == ENOENT || error == ENOTDIR)) {
        error = EACCES;
    }
    while (::write(start.report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// Apart, so that nothing of the caller's frame lives across the vfork.
__attribute__((noinline)) pid_t spawn(const ChildStart& start) {
    const pid_t pid = ::vfork();
    if (pid == 0) {
        start_child(start);
    }
    return pid;
}

// Where `name` is looked for: as it stands when it holds a "/", else in every folder of our
// search path (an empty entry being the working folder).
std::vector<std::string> command_candidates(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return {name};
    }
    const char* const search = std::getenv("PATH");
    const std::string_view path = search != nullptr ? search : "/bin:/usr/bin";
    std::vector<std::string> candidates;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = std::min(path.find(':', at), path.size());
        const std::string_view folder = path.substr(at, end - at);
        candidates.push_back((folder.empty() ? std::string(".") : std::string(folder)) + "/" +
                             name);
        if (end == path.size()) {
            break;
        }
        at = end + 1;
    }
    // A folder without the command costs the started child a failed exec, while the parent
    // waits for it; looking costs far less. Anything else that is wrong with a candidate is
    // left for the exec to say, and with none there the child fails as it would have.
    std::vector<std::string> present;
    for (const std::string& candidate : candidates) {
        if (::access(candidate.c_str(), F_OK) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
            present.push_back(candidate);
        }
    }
    return present.empty() ? candidates : present;
}

// While a child is being started and registered every signal waits: a termination request
// that came in between could leave it running, and a handler run by the child before its
// exec would run in our memory.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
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

// A started child is always reaped, and its process group killed once the child has ended
// or is given up: whatever it left running would otherwise hold our pipes open. The group is
// killed before the child is reaped, while its number cannot yet belong to anyone else.
class Child {
  public:
    explicit Child(pid_t pid) : pid_(pid), registration_(pid), exit_signal_(open_pidfd(pid)) {}
    ~Child() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            ::kill(pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // True once the child has ended (not yet reaped); its group is killed then.
    bool ended() {
        if (ended_) {
            return true;
        }
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid_) {
            ended_ = true;
            ::kill(-pid_, SIGKILL);
        }
        return ended_;
    }

    // What the last look found, without looking again.
    bool seen_ended() const { return ended_; }

    const UniqueFd& exit_signal() const { return exit_signal_; }

    void kill_group() {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
    }

    int wait() {
        ended();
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
    // Readable once the child has ended, where the system has them (Linux 5.3 on).
    static int open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
        return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
        (void)pid;
        return -1;
#endif
    }

    pid_t pid_;
    bool ended_ = false;
    const termination::ChildGroup registration_;
    const UniqueFd exit_signal_;
};

// What has been read of the child's two streams.
class Reader {
  public:
    Reader(ProcessOutput& output, const ProcessOptions& options) : collector_(output, options) {}

    // Reads what is there; closes the pipe at its end. How much came.
    std::size_t read_output(UniqueFd& from) {
        const ssize_t n = read_into(from);
        if (n <= 0) {
            return 0;
        }
        const auto size = static_cast<std::size_t>(n);
        collector_.standard_output(std::string_view(buffer_.get(), size));
        return size;
    }

    std::size_t read_errors(UniqueFd& from) {
        const ssize_t n = read_into(from);
        if (n <= 0) {
            return 0;
        }
        const auto size = static_cast<std::size_t>(n);
        collector_.standard_error(std::string_view(buffer_.get(), size));
        return size;
    }

    void finish() { collector_.finish(); }

  private:
    ssize_t read_into(UniqueFd& from) {
        const ssize_t n = ::read(from.get(), buffer_.get(), kBufferSize);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            from.reset();
        }
        return n;
    }

    OutputCollector collector_;
    // Not on the stack: a thread whose stack reached that deep makes its end cost every core
    // the process ran on a pause, as the system takes back the stack's pages.
    static constexpr std::size_t kBufferSize = 65536;
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
};

using Clock = std::chrono::steady_clock;

// How long one poll may sleep: short enough to see a cancellation or an ended child soon.
constexpr int kPollSliceMs = 100;
// Less than this in one wake is a trickle, read again only after the pause.
constexpr std::size_t kTrickle = 32 * 1024;
constexpr std::chrono::microseconds kGatherPause{500};

// The pause for a child's lines to gather, cut short by its end: its last lines are read at
// once, not after the rest of a pause it no longer needs.
void gather_pause(const Child& child) {
    if (!child.exit_signal().is_open()) {
        std::this_thread::sleep_for(kGatherPause);
        return;
    }
    pollfd end{child.exit_signal().get(), POLLIN, 0};
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(kGatherPause);
    const timespec pause{0, static_cast<long>(nanoseconds.count())};
    ::ppoll(&end, 1, &pause, nullptr);
}

void exchange(Child& child, UniqueFd& to_child, std::string_view input, UniqueFd& child_output,
              UniqueFd& child_errors, ProcessOutput& output, const ProcessOptions& options) {
    Reader reader(output, options);
    std::size_t written = 0;
    if (input.empty()) {
        to_child.reset();
    }
    Clock::time_point last_sign = Clock::now();
    int small_pieces = 0;  // wakes in a row that brought a trickle
    constexpr short kReadable = POLLIN | POLLHUP | POLLERR;
    // The child may end and leave the pipes open to something outside its group; then what
    // ends the reading is the same silence as for a child that never answers.
    while (child_output.is_open() || child_errors.is_open() || !child.ended()) {
        if (options.cancel != nullptr && options.cancel->load()) {
            output.cancelled = true;
            child.kill_group();
            break;
        }
        if (options.silence_limit.count() > 0 &&
            Clock::now() - last_sign >= options.silence_limit) {
            output.timed_out = true;
            child.kill_group();
            break;
        }
        pollfd fds[4];
        nfds_t count = 0;
        // With the exit signal, the child's end is looked for only once it says so: the
        // output of a busy child wakes this loop for every line it prints.
        const bool signalled = child.exit_signal().is_open();
        const bool was_ended = signalled ? child.seen_ended() : child.ended();
        int exit_slot = -1;
        if (!was_ended && signalled) {
            exit_slot = static_cast<int>(count);
            fds[count++] = {child.exit_signal().get(), POLLIN, 0};
        }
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
        // Without a way to be woken by the child's end, that end is looked for often.
        const bool woken_by_end =
            child.exit_signal().is_open() || child_output.is_open() || child_errors.is_open();
        const int ready = ::poll(fds, count, woken_by_end ? kPollSliceMs : 5);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw_errno(errno, "poll");
        }
        const bool may_have_ended = exit_slot < 0 || (fds[exit_slot].revents & kReadable) != 0;
        if (!was_ended && may_have_ended && child.ended()) {
            last_sign = Clock::now();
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
        std::size_t came = 0;
        if (output_slot >= 0 && (fds[output_slot].revents & kReadable) != 0) {
            if (const std::size_t n = reader.read_output(child_output); n > 0) {
                came += n;
                last_sign = Clock::now();
            }
        }
        if (errors_slot >= 0 && (fds[errors_slot].revents & kReadable) != 0) {
            if (const std::size_t n = reader.read_errors(child_errors); n > 0) {
                came += n;
                last_sign = Clock::now();
            }
        }
        // A child that prints line by line would wake us for every line, each wake costing
        // more than the line; once it keeps coming in small pieces, a short pause lets its
        // lines gather in the pipe, which holds far more than comes meanwhile. A child that
        // prints once and ends is never kept waiting for.
        small_pieces = came > 0 && came < kTrickle ? small_pieces + 1 : 0;
        if (small_pieces >= 2 && !child.seen_ended()) {
            gather_pause(child);
        }
    }
    reader.finish();
}

std::vector<char*> pointers_to(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProcessOutput run_process(const std::vector<std::string>& argv, std::string_view input,
                          const ProcessOptions& options) {
    if (argv.empty() || argv.front().empty()) {
        throw ProcessStartError("no command to start", EINVAL);
    }
    Pipe input_pipe = make_pipe();
    Pipe output_pipe = make_pipe();
    // A child that prints faster than a busy moment of ours reads would stop at a full pipe
    // and wait; a roomy pipe lets it print on. Only what is written takes memory, and a
    // system that allows less keeps its default.
    ::fcntl(output_pipe.write_end.get(), F_SETPIPE_SZ, kRoomyPipe);
    Pipe errors_pipe = make_pipe();

    const std::vector<std::string> candidates = command_candidates(argv.front());
    const std::vector<char*> candidate_pointers = pointers_to(candidates);
    const std::vector<char*> arguments = pointers_to(argv);
    const std::vector<char*> environment =
        options.environment ? pointers_to(*options.environment) : std::vector<char*>{};
    Pipe report = make_pipe();

    const SigpipeBlocked sigpipe_blocked;
    std::optional<Child> child;
    {
        const SignalsHeld held;
        const ChildStart start{input_pipe.read_end.get(),
                               output_pipe.write_end.get(),
                               errors_pipe.write_end.get(),
                               report.write_end.get(),
                               ::getpid(),
                               candidate_pointers.data(),
                               arguments.data(),
                               options.environment ? environment.data() : environ};
        const pid_t pid = spawn(start);
        if (pid < 0) {
            const int error = errno;
            throw ProcessStartError(
                "cannot start " + argv.front() + ": " + std::generic_category().message(error),
                error);
        }
        child.emplace(pid);
    }
    // The child has exec'd or given up by now: vfork let us go on only then.
    int start_error = 0;
    ssize_t got = 0;
    report.write_end.reset();
    while ((got = ::read(report.read_end.get(), &start_error, sizeof start_error)) < 0 &&
           errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof start_error)) {
        child.reset();
        throw ProcessStartError(
            "cannot start " + argv.front() + ": " + std::generic_category().message(start_error),
            start_error);
    }
    // Only the child keeps these ends, so that our reads see the end of its output.
    input_pipe.read_end.reset();
    output_pipe.write_end.reset();
    errors_pipe.write_end.reset();

    const int flags = ::fcntl(input_pipe.write_end.get(), F_GETFL);
    if (flags < 0 || ::fcntl(input_pipe.write_end.get(), F_SETFL, flags | O_NONBLOCK) < 0) {
        throw_errno(errno, "fcntl");
    }
    if (options.on_started) {
        options.on_started();
    }

    ProcessOutput output;
    exchange(*child, input_pipe.write_end, input, output_pipe.read_end, errors_pipe.read_end,
             output, options);

    const int status = child->wait();
    if (WIFEXITED(status)) {
        output.exited = true;
        output.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        output.signal = WTERMSIG(status);
    }
    return output;
}

}  // namespace tebrio
