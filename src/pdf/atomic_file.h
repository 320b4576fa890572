#pragma once
// A file written beside its target and put in its place only when complete: a failure
// leaves no partial file behind, and an earlier file of that name stays as it was.
//
// The temporary file has a short name of its own (".tebrio-" and twelve letters or digits,
// ".tmp"), so that any target name the system allows can be written; a termination signal
// removes it, and those that a killed run left behind are removed by the next one into the
// same folder once they are a minute old.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/termination.h"
#ifndef _WIN32
#include "platform/process/unique_fd.h"
#endif

namespace tebrio::pdf {

class AtomicFile {
  public:
    // Creates the temporary file in the target's folder. Throws pdf::Error naming the
    // target when it cannot be written there (no such folder, the target is a folder, or
    // exists and is no regular file, or is a symbolic link to nothing, ...).
    explicit AtomicFile(const std::string& target);
    // Removes the temporary file unless commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False once a write has failed; the reason is kept for commit's message.
    bool write(const unsigned char* data, std::size_t size);
    const std::string& write_error() const { return write_error_; }
    // Closes the file and renames it over the target. Throws pdf::Error naming the target.
    void commit();
    // "Cannot write the PDF file "<target>": <reason>", for failures noticed elsewhere.
    std::string failure(const std::string& reason) const;

    // True for the names of our temporary files.
    static bool is_temporary_name(const std::string& name);

  private:
    std::string target_text_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::ofstream out_;
    // Written in big pieces: a page at a time would be a system call each.
    std::vector<char> buffer_;
#ifndef _WIN32
    // The same file, for sending what is written to the disk while the rest is made: the
    // flush before the rename then has little left to wait for.
    UniqueFd disk_;
    std::size_t written_ = 0;
    std::size_t on_way_to_disk_ = 0;
#endif
    std::optional<termination::TemporaryFile> on_signal_;
    std::string write_error_;
    bool committed_ = false;
};

}  // namespace tebrio::pdf
