#include "platform/process/termination.h"

#include <csignal>
#include <cstdlib>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#endif

namespace tebrio::termination {

#ifdef _WIN32

// Windows has neither process groups of this kind nor these signals; a console's Ctrl+C
// ends the program the toolkit's way.
void install_handlers(int) {}
void ignore_broken_pipes() {}
TemporaryFile::TemporaryFile(std::string path) : path_(std::move(path)), slot_(-1) {}
TemporaryFile::~TemporaryFile() = default;
TemporaryFolder::TemporaryFolder(std::string path) : path_(std::move(path)), slot_(-1) {}
TemporaryFolder::~TemporaryFolder() = default;

#else

namespace {

// Fixed slots, so that the handler needs no allocation and no lock. A full table only means
// that one more child or file is not cleaned up on a signal.
std::array<std::atomic<pid_t>, 64> child_groups{};
std::array<std::atomic<const char*>, 16> temporary_files{};
std::array<std::atomic<const char*>, 16> temporary_folders{};
std::atomic<int> end_status{0};

constexpr int kRequests[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};

template <typename Slots, typename Value>
int take_slot(Slots& slots, Value value) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        auto empty = typename Slots::value_type::value_type{};
        if (slots[i].compare_exchange_strong(empty, value)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Only async-signal-safe calls from here on.
extern "C" void clean_up_and_end(int signal_number) {
    for (auto& group : child_groups) {
        if (const pid_t id = group.load(); id > 0) {
            ::kill(-id, SIGKILL);
        }
    }
    for (auto& file : temporary_files) {
        if (const char* path = file.load(); path != nullptr) {
            ::unlink(path);
        }
    }
    for (auto& folder : temporary_folders) {
        if (const char* path = folder.load(); path != nullptr) {
            ::rmdir(path);
        }
    }
    const int status = end_status.load();
    if (status >= 0) {
        std::_Exit(status);
    }
    // Ended by request, not by a fault: no core file.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
    sigset_t this_one;
    sigemptyset(&this_one);
    sigaddset(&this_one, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &this_one, nullptr);
    ::raise(signal_number);
    std::_Exit(128 + signal_number);
}

}  // namespace

void install_handlers(int status) {
    end_status.store(status);
    struct sigaction action {};
    action.sa_handler = clean_up_and_end;
    sigemptyset(&action.sa_mask);
    // One request at a time: a second one during the clean-up waits for the end.
    for (const int request : kRequests) {
        sigaddset(&action.sa_mask, request);
    }
    for (const int request : kRequests) {
        ::sigaction(request, &action, nullptr);
    }
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    ::sigaction(SIGXFSZ, &ignored, nullptr);
}

void add_requests(sigset_t& set) {
    for (const int request : kRequests) {
        sigaddset(&set, request);
    }
}

void ignore_broken_pipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

ChildGroup::ChildGroup(pid_t group) : slot_(take_slot(child_groups, group)) {}

ChildGroup::~ChildGroup() {
    if (slot_ >= 0) {
        child_groups[static_cast<std::size_t>(slot_)].store(0);
    }
}

TemporaryFile::TemporaryFile(std::string path)
    : path_(std::move(path)), slot_(take_slot(temporary_files, path_.c_str())) {}

TemporaryFile::~TemporaryFile() {
    if (slot_ >= 0) {
        temporary_files[static_cast<std::size_t>(slot_)].store(nullptr);
    }
}

TemporaryFolder::TemporaryFolder(std::string path)
    : path_(std::move(path)), slot_(take_slot(temporary_folders, path_.c_str())) {}

TemporaryFolder::~TemporaryFolder() {
    if (slot_ >= 0) {
        temporary_folders[static_cast<std::size_t>(slot_)].store(nullptr);
    }
}

#endif

}  // namespace tebrio::termination
