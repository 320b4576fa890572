#pragma once
// Process state that a database test changes for a while and always puts back: a captured
// standard stream, an environment variable, the working folder.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/file_contents.h"

namespace tebrio::test {

// Everything written to file descriptor `fd` (1 or 2) while this lives, by us or by children.
class CapturedFd {
  public:
    explicit CapturedFd(int fd) : fd_(fd), file_(std::tmpfile()) {
        if (file_ == nullptr) {
            throw std::runtime_error("cannot make a capture file");
        }
        std::fflush(nullptr);
        saved_ = ::dup(fd_);
        ::dup2(::fileno(file_), fd_);
    }
    ~CapturedFd() {
        restore();
        std::fclose(file_);
    }
    CapturedFd(const CapturedFd&) = delete;
    CapturedFd& operator=(const CapturedFd&) = delete;

    // Ends the capture and gives what was written.
    std::string text() {
        restore();
        std::string captured;
        const int file = ::fileno(file_);
        ::lseek(file, 0, SEEK_SET);
        char buffer[65536];
        for (ssize_t n; (n = ::read(file, buffer, sizeof buffer)) > 0;) {
            captured.append(buffer, static_cast<std::size_t>(n));
        }
        return captured;
    }

  private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(nullptr);
            ::dup2(saved_, fd_);
            ::close(saved_);
            saved_ = -1;
        }
    }

    int fd_;
    std::FILE* file_;
    int saved_ = -1;
};

class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        set(name, value);
    }
    ~ScopedEnv() {
        if (old_) {
            set(name_, *old_);
        } else {
            unset(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
#ifdef _WIN32
    // The C run-time's own copy of the environment, which getenv reads; "NAME=" removes.
    static void set(const char* name, const std::string& value) {
        ::_putenv((std::string(name) + "=" + value).c_str());
    }
    static void unset(const char* name) {
        ::_putenv((std::string(name) + "=").c_str());
    }
#else
    static void set(const char* name, const std::string& value) {
        ::setenv(name, value.c_str(), 1);
    }
    static void unset(const char* name) {
        ::unsetenv(name);
    }
#endif

    const char* name_;
    std::optional<std::string> old_;
};

class ScopedWorkingFolder {
  public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder)
        : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder() { std::filesystem::current_path(old_); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

  private:
    std::filesystem::path old_;
};

}  // namespace tebrio::test
