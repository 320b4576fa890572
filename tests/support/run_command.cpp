/*
 * Runs a child with all three streams on pipes and serves them from one poll loop, so neither side
 * waits for the other on a full pipe. Each pipe end is owned by an object that closes it, and a
 * closed end drops out of the loop. The child is waited for only after all three are closed.
 */
#include "support/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <system_error>

#include "support/process.h"

namespace tebrio::test {

namespace {

// Owns one descriptor, with -1 for none. Moving empties the source, so a descriptor has one owner
// and is closed once.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    ~Fd() { reset(); }

    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// Writing to a child that has closed its input raises SIGPIPE, which would end the test
// process; the signal is held back while writing and a pending one is taken away unseen.
ssize_t write_without_sigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was pending before the write belongs to someone else and must not be
    // consumed.
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    const ssize_t n = ::write(fd, data, size);
    // The calls that follow may change errno, and the caller decides by it whether to retry or
    // close.
    const int saved_errno = errno;
    if (n < 0 && saved_errno == EPIPE && !was_pending) {
        // A zero timeout takes the pending signal if there is one and returns at once if not.
        const timespec no_wait{0, 0};
        sigtimedwait(&pipe_signal, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = saved_errno;
    return n;
}

}  // namespace

CommandResult run_command(const std::vector<std::string>& argv, std::string_view input) {
    Process child(
        {.argv = argv, .in = Stream::pipe(), .out = Stream::pipe(), .err = Stream::pipe()});
    Fd in_write(child.take_pipe(0));
    Fd out_read(child.take_pipe(1));
    Fd err_read(child.take_pipe(2));

    // A child that stops reading must not make us block on a full pipe.
    ::fcntl(in_write.get(), F_SETFL, O_NONBLOCK);
    // Closing now gives a child that reads its input an immediate end of file.
    if (input.empty()) {
        in_write.reset();
    }

    CommandResult result;
    std::size_t written = 0;
    std::array<char, 65536> buffer{};
    // An output ends only when every copy of its write end is closed, so a background process that
    // inherited it keeps the loop going.
    while (out_read || err_read || in_write) {
        std::array<pollfd, 3> fds{};
        nfds_t count = 0;
        const auto watch = [&](const Fd& fd, short events) {
            if (fd) {
                fds[count++] = {fd.get(), events, 0};
            }
        };
        watch(out_read, POLLIN);
        watch(err_read, POLLIN);
        watch(in_write, POLLOUT);
        if (::poll(fds.data(), count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        for (nfds_t i = 0; i < count; ++i) {
            // Hang-ups and errors set revents even though they were not asked for; the read or
            // write below then finds out what happened.
            if (fds[i].revents == 0) {
                continue;
            }
            if (in_write && fds[i].fd == in_write.get()) {
                const ssize_t n = write_without_sigpipe(in_write.get(), input.data() + written,
                                                        input.size() - written);
                if (n > 0) {
                    written += static_cast<std::size_t>(n);
                }
                // A child that closed its input gets no more; the rest is dropped.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                    in_write.reset();
                }
                continue;
            }
            // If stdout was closed earlier in this round its descriptor is now -1, so the other
            // one still matches stderr correctly.
            Fd& source = fds[i].fd == out_read.get() ? out_read : err_read;
            std::string& sink = fds[i].fd == out_read.get() ? result.out : result.err;
            const ssize_t n = ::read(source.get(), buffer.data(), buffer.size());
            if (n > 0) {
                sink.append(buffer.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                source.reset();
            }
        }
    }

    const Ending ending = child.wait();
    result.exit_status = ending.exit_status;
    result.signal = ending.signal;
    return result;
}

}  // namespace tebrio::test
