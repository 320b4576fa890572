// run_process on Windows. Each child is started suspended into a job object of its own that
// kills everything in it when its last handle closes, so a child and all it started go when
// it is given up, when it ends (what it left running would hold our pipes open), and when
// this program ends in any way, a crash or a kill from the task manager included.
//
// Anonymous pipes cannot be waited on together, so one thread reads each of the child's
// streams and one writes its input; the pieces they read are handed to the calling thread,
// which alone runs the callbacks, watches the silence limit and the cancellation, and so
// behaves as the POSIX implementation does.

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cwctype>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/process/child_process.h"
#include "platform/process/command_line.h"
#include "platform/process/output_collector.h"
#include "platform/process/unique_handle.h"
#include "platform/wide_text.h"

namespace tebrio {
namespace {

[[noreturn]] void throw_last_error(const char* what) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

// The errno that tells the same as the system's error, for the messages that callers make
// from ProcessStartError::error_number as on every other system.
int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            return ENOEXEC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EINVAL;
    }
}

// The system's own words, in its language, without the line break it ends them with.
std::string system_message(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) {
        return "error " + std::to_string(error);
    }
    std::wstring message(text, length);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return utf8_text(message);
}

struct Pipe {
    UniqueHandle read_end;
    UniqueHandle write_end;
};

// Not inheritable: only the child's ends become so, and only while it is being started.
Pipe make_pipe() {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!::CreatePipe(&read_end, &write_end, nullptr, 0)) {
        const DWORD error = ::GetLastError();
        throw ProcessStartError("cannot make a pipe: " + system_message(error), errno_of(error));
    }
    return {UniqueHandle(read_end), UniqueHandle(write_end)};
}

bool same_name(std::wstring_view a, std::wstring_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

// "NAME=value\0...\0\0" in the order Windows keeps an environment, names without regard to
// case. SystemRoot is taken from ours when the caller leaves it out: Windows' own libraries
// cannot load in a process without it.
std::wstring environment_block(const std::vector<std::string>& environment) {
    std::vector<std::wstring> entries;
    bool system_root = false;
    for (const std::string& entry : environment) {
        entries.push_back(wide_text(entry));
        const std::wstring& wide = entries.back();
        system_root = system_root || same_name(wide.substr(0, wide.find(L'=')), L"SystemRoot");
    }
    if (!system_root) {
        wchar_t value[MAX_PATH];
        const DWORD length = ::GetEnvironmentVariableW(L"SystemRoot", value, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            entries.push_back(L"SystemRoot=" + std::wstring(value, length));
        }
    }
    std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring_view name_a(a.data(), std::min(a.find(L'='), a.size()));
        const std::wstring_view name_b(b.data(), std::min(b.find(L'='), b.size()));
        return std::lexicographical_compare(
            name_a.begin(), name_a.end(), name_b.begin(), name_b.end(),
            [](wchar_t x, wchar_t y) { return std::towupper(x) < std::towupper(y); });
    });
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

// Everything in it is killed when it closes, and a child that crashes ends at once rather
// than waiting on an error dialog nobody sees.
UniqueHandle make_job() {
    UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job.is_open()) {
        const DWORD error = ::GetLastError();
        throw ProcessStartError("cannot make a job object: " + system_message(error),
                                errno_of(error));
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits)) {
        const DWORD error = ::GetLastError();
        throw ProcessStartError("cannot set up a job object: " + system_message(error),
                                errno_of(error));
    }
    return job;
}

// A child inherits every inheritable handle of ours at the moment it starts; the children of
// other threads must not get the ends of this child's pipes, so the ends are inheritable only
// while this lock is held, and every child of ours starts under it.
std::mutex& start_lock() {
    static std::mutex lock;
    return lock;
}

// A started child: killed with everything it started unless it has ended and been waited
// for, and always waited for.
class Child {
  public:
    Child(UniqueHandle job, UniqueHandle process)
        : job_(std::move(job)), process_(std::move(process)) {}
    ~Child() {
        kill_all();
        ::WaitForSingleObject(process_.get(), INFINITE);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // True once the child has ended; what it left running is killed then.
    bool ended() {
        if (!ended_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) {
            ended_ = true;
            kill_all();
        }
        return ended_;
    }

    void kill_all() {
        if (job_.is_open()) {
            ::TerminateJobObject(job_.get(), kKilledStatus);
        } else if (!ended_) {
            ::TerminateProcess(process_.get(), kKilledStatus);
        }
    }

    DWORD exit_code() {
        ::WaitForSingleObject(process_.get(), INFINITE);
        DWORD code = 0;
        if (!::GetExitCodeProcess(process_.get(), &code)) {
            throw_last_error("GetExitCodeProcess");
        }
        return code;
    }

  private:
    static constexpr UINT kKilledStatus = 0xC000013A;  // what Ctrl+C leaves: ended from outside
    UniqueHandle job_;
    UniqueHandle process_;
    bool ended_ = false;
};

// The pieces the reading threads hand over. They wait while much is waiting already, as a
// full pipe holds back a child that prints faster than it is read.
class Mailbox {
  public:
    struct Piece {
        bool standard_error = false;
        std::string text;
    };

    void put(bool standard_error, const char* data, std::size_t size) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return waiting_bytes_ < kMostWaiting || closed_; });
        if (closed_) {
            return;
        }
        pieces_.push_back({standard_error, std::string(data, size)});
        waiting_bytes_ += size;
        arrived_.notify_all();
    }

    void stream_ended() {
        const std::lock_guard lock(mutex_);
        ++ended_streams_;
        arrived_.notify_all();
    }

    // Waits at most `slice` for something; takes all there is.
    std::deque<Piece> take(std::chrono::milliseconds slice, int& ended_streams) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, slice, [&] { return !pieces_.empty() || ended_streams_ == 2; });
        std::deque<Piece> taken;
        taken.swap(pieces_);
        waiting_bytes_ = 0;
        ended_streams = ended_streams_;
        room_.notify_all();
        return taken;
    }

    // No more pieces are taken: a reader still waiting for room goes on reading and drops.
    void close() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        room_.notify_all();
    }

  private:
    static constexpr std::size_t kMostWaiting = 4 * 1024 * 1024;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::condition_variable room_;
    std::deque<Piece> pieces_;
    std::size_t waiting_bytes_ = 0;
    int ended_streams_ = 0;
    bool closed_ = false;
};

void read_stream(UniqueHandle from, bool standard_error, Mailbox& mailbox) {
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        // The end of the stream, or a broken pipe once every writer is gone, ends the read.
        if (!::ReadFile(from.get(), buffer, sizeof buffer, &n, nullptr) || n == 0) {
            break;
        }
        mailbox.put(standard_error, buffer, n);
    }
    mailbox.stream_ended();
}

// A child that stops reading breaks the pipe, which ends the writing; what that means shows
// in its exit status.
void write_stream(UniqueHandle to, std::string_view input) {
    while (!input.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(input.size(), 65536));
        DWORD n = 0;
        if (!::WriteFile(to.get(), input.data(), chunk, &n, nullptr)) {
            return;
        }
        input.remove_prefix(n);
    }
}

// The threads of one run, stopped and joined however the run ends; the child's handles close
// before, so that none of them waits on a pipe for ever.
class Streams {
  public:
    Streams(Child& child, Mailbox& mailbox) : child_(child), mailbox_(mailbox) {}
    ~Streams() {
        child_.kill_all();
        mailbox_.close();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    Streams(const Streams&) = delete;
    Streams& operator=(const Streams&) = delete;

    template <typename... Arguments>
    void start(Arguments&&... arguments) {
        threads_.emplace_back(std::forward<Arguments>(arguments)...);
    }

  private:
    Child& child_;
    Mailbox& mailbox_;
    std::vector<std::thread> threads_;
};

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kWaitSlice{100};

}  // namespace

ProcessOutput run_process(const std::vector<std::string>& argv, std::string_view input,
                          const ProcessOptions& options) {
    if (argv.empty() || argv.front().empty()) {
        throw ProcessStartError("no command to start", EINVAL);
    }
    std::wstring command_line;
    try {
        command_line = wide_text(windows_command_line(argv));
    } catch (const std::invalid_argument& error) {
        throw ProcessStartError(error.what(), EINVAL);
    }
    const std::wstring environment =
        options.environment ? environment_block(*options.environment) : std::wstring();

    Pipe input_pipe = make_pipe();
    Pipe output_pipe = make_pipe();
    Pipe errors_pipe = make_pipe();
    UniqueHandle job = make_job();

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_pipe.read_end.get();
    startup.hStdOutput = output_pipe.write_end.get();
    startup.hStdError = errors_pipe.write_end.get();
    PROCESS_INFORMATION started{};
    {
        const std::lock_guard lock(start_lock());
        for (const HANDLE end : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
            ::SetHandleInformation(end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
        // No console window of its own for a child of the window program.
        const DWORD flags = CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW;
        const BOOL made = ::CreateProcessW(
            nullptr, command_line.data(), nullptr, nullptr, TRUE, flags,
            options.environment ? const_cast<wchar_t*>(environment.data()) : nullptr, nullptr,
            &startup, &started);
        const DWORD error = ::GetLastError();
        // Only the child keeps these ends, so that our reads see the end of its output.
        input_pipe.read_end.reset();
        output_pipe.write_end.reset();
        errors_pipe.write_end.reset();
        if (!made) {
            throw ProcessStartError("cannot start " + argv.front() + ": " + system_message(error),
                                    errno_of(error));
        }
    }
    UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    // Where jobs cannot be nested (before Windows 8) and we are in one already, the child
    // alone can be ended.
    if (!::AssignProcessToJobObject(job.get(), process.get())) {
        job.reset();
    }
    Child child(std::move(job), std::move(process));
    ::ResumeThread(thread.get());
    if (options.on_started) {
        options.on_started();
    }

    ProcessOutput output;
    OutputCollector collector(output, options);
    Mailbox mailbox;
    {
        Streams streams(child, mailbox);
        streams.start(read_stream, std::move(output_pipe.read_end), false, std::ref(mailbox));
        streams.start(read_stream, std::move(errors_pipe.read_end), true, std::ref(mailbox));
        if (input.empty()) {
            input_pipe.write_end.reset();
        } else {
            streams.start(write_stream, std::move(input_pipe.write_end), input);
        }

        Clock::time_point last_sign = Clock::now();
        int ended_streams = 0;
        while (ended_streams < 2 || !child.ended()) {
            if (options.cancel != nullptr && options.cancel->load()) {
                output.cancelled = true;
                child.kill_all();
                break;
            }
            if (options.silence_limit.count() > 0 &&
                Clock::now() - last_sign >= options.silence_limit) {
                output.timed_out = true;
                child.kill_all();
                break;
            }
            const bool was_ended = child.ended();
            std::deque<Mailbox::Piece> pieces = mailbox.take(kWaitSlice, ended_streams);
            if (!pieces.empty() || (!was_ended && child.ended())) {
                last_sign = Clock::now();
            }
            for (const Mailbox::Piece& piece : pieces) {
                if (piece.standard_error) {
                    collector.standard_error(piece.text);
                } else {
                    collector.standard_output(piece.text);
                }
            }
        }
    }
    collector.finish();

    const DWORD code = child.exit_code();
    if (!output.timed_out && !output.cancelled) {
        output.exited = true;
        output.exit_status = static_cast<int>(code);
    }
    return output;
}

}  // namespace tebrio
