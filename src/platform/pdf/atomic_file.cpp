/*
 * Writes a file under a temporary name in the target's folder and renames it over the target at
 * the end. The constructor settles the target and opens the temporary file, write appends to it,
 * and commit closes, flushes and renames. The first write error is kept and blocks later writes,
 * and commit then throws it. Without a successful commit the destructor deletes the temporary
 * file.
 */
#include "platform/pdf/atomic_file.h"

#include <cerrno>
#include <random>
#include <system_error>

#include "platform/path_text.h"
#include "platform/pdf/error.h"
#include "platform/translate.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tebrio::pdf {
namespace {

// Streams need not set errno, so the callers clear it first and 0 selects the general text.
std::string errno_text(int code, const char* otherwise) {
    return code ? std::generic_category().message(code) : tr(otherwise);
}

// Asks the system to put the file (or folder entry) on the disk now, so that a power cut
// after the rename cannot leave an empty file under the real name. 0, or the errno.
int flush_to_disk(const std::filesystem::path& path) {
#ifdef _WIN32
    (void)path;
    return 0;
#else
    // Read-only is enough for fsync, and it lets a folder be opened too.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // EINVAL means that this kind of file cannot be synced, which is no write failure.
    const int result = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return result;
#endif
}

}  // namespace

std::string AtomicFile::failure(const std::string& reason) const {
    return format_translated("Cannot write the PDF file \"{}\": {}", target_text_, reason);
}

AtomicFile::AtomicFile(const std::string& target) : target_text_(target) {
    std::error_code error;
    // Through a symbolic link, the file that it names is the one replaced.
    target_ = std::filesystem::absolute(to_path(target), error);
    // If resolving fails, the absolute path stays the target.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target_, error);
    if (!error) {
        target_ = resolved;
    }
    if (target_.filename().empty()) {
        throw Error(failure(tr("the path has no file name")));
    }
    if (std::filesystem::is_directory(target_, error)) {
        throw Error(failure(tr("it is a folder")));
    }
    const std::filesystem::path folder = target_.parent_path();
    const std::filesystem::file_status folder_status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(folder_status)) {
        throw Error(
            failure(format_translated("the folder \"{}\" does not exist", to_text(folder))));
    }
    if (!std::filesystem::is_directory(folder_status)) {
        throw Error(failure(format_translated("\"{}\" is not a folder", to_text(folder))));
    }

    // For "list.pdf" the name looks like ".list.pdf.123456789.tmp". It lies in the target's own
    // folder because a rename can replace a file in one step only within one file system.
    std::random_device entropy;
    std::mt19937_64 random(entropy());
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Appended piece by piece: GCC 12 at -O3 sees a false overlap in "." + text.
        std::string name = ".";
        name += to_text(target_.filename());
        name += '.';
        name += std::to_string(random() % 1000000000);
        name += ".tmp";
        const std::filesystem::path candidate = folder / to_path(name);
        if (std::filesystem::exists(candidate, error)) {
            continue;
        }
        errno = 0;
        out_.open(candidate, std::ios::binary | std::ios::trunc);
        if (!out_) {
            throw Error(failure(errno_text(errno, tr_noop("the file cannot be created"))));
        }
        temporary_ = candidate;
        return;
    }
    throw Error(failure(tr("no free name for a temporary file in its folder")));
}

AtomicFile::~AtomicFile() {
    if (!committed_) {
        // Closed first, since Windows does not delete a file that is open.
        out_.close();
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

bool AtomicFile::write(const unsigned char* data, std::size_t size) {
    // After one failure nothing more is written, so the first reason is the one reported.
    if (!write_error_.empty()) {
        return false;
    }
    errno = 0;
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out_) {
        write_error_ = errno_text(errno, tr_noop("writing failed"));
        return false;
    }
    return true;
}

void AtomicFile::commit() {
    if (write_error_.empty()) {
        errno = 0;
        // The stream buffers, so a full disk may show only here.
        out_.close();
        if (!out_) {
            write_error_ = errno_text(errno, tr_noop("writing failed"));
        }
    }
    if (write_error_.empty()) {
        // The flush comes after closing, when the stream has handed over its last bytes, and
        // before the rename.
        if (const int code = flush_to_disk(temporary_)) {
            write_error_ = errno_text(code, tr_noop("writing failed"));
        }
    }
    if (!write_error_.empty()) {
        throw Error(failure(write_error_));
    }
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error) {
        // committed_ is still false, so the destructor removes the temporary file.
        throw Error(failure(error.message()));
    }
    committed_ = true;
    flush_to_disk(target_.parent_path());  // the new entry; the file itself is already safe
}

}  // namespace tebrio::pdf
