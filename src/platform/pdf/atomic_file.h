#pragma once
// A file written beside its target and put in its place only when complete: a failure
// leaves no partial file behind, and an earlier file of that name stays as it was.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace tebrio::pdf {

class AtomicFile {
  public:
    // Creates the temporary file in the target's folder. Throws pdf::Error naming the
    // target when it cannot be written there (no such folder, the target is a folder, ...).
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

  private:
    std::string target_text_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::ofstream out_;
    std::string write_error_;
    bool committed_ = false;
};

}  // namespace tebrio::pdf
