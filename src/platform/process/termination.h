#pragma once
// What a termination request (SIGTERM, SIGINT, SIGHUP, SIGQUIT, and SIGUSR1 and SIGUSR2,
// whose default action ends the program just the same) must undo before the program ends:
// the process groups of the children still running are killed, the temporary files still
// being written are removed, and so are the temporary folders. Anything that starts a child or
// writes a temporary file registers it here for as long as it lives; the registrations only take
// effect in a program that has installed the handlers.
//
// The registry is process-wide because a signal handler can reach nothing else.

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace tebrio::termination {

// How the program ends after the clean-up: with `status` through _Exit, or (a negative
// status) by the signal itself with its default action, so that its parent sees why.
// SIGXFSZ is ignored from then on: a file grown past the user's size limit becomes a
// failed write (EFBIG) that the writer reports and cleans up after, instead of a silent end
// that leaves half a file.
void install_handlers(int status);

#ifndef _WIN32
// The signals that install_handlers takes as termination requests.
void add_requests(sigset_t& set);
#endif

// A write into a closed pipe or socket becomes an EPIPE error for the writer to report,
// instead of a SIGPIPE that ends the program before it can say anything.
void ignore_broken_pipes();

#ifndef _WIN32
// Kills the process group `group` should the program be ended while this lives.
class ChildGroup {
  public:
    explicit ChildGroup(pid_t group);
    ~ChildGroup();
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;

  private:
    int slot_;
};
#endif

// Removes `path` should the program be ended while this lives. `path` is the file system's
// own form of the name.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

  private:
    const std::string path_;
    int slot_;
};

// Removes the folder `path` should the program be ended while this lives; only when it is
// empty, as a folder handed to a child holds nothing of ours.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(std::string path);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  private:
    const std::string path_;
    int slot_;
};

}  // namespace tebrio::termination
