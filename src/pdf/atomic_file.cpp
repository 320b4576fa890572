#include "pdf/atomic_file.h"

#include <cerrno>
#include <chrono>
#include <random>
#include <string_view>
#include <system_error>

#include "pdf/error.h"
#include "platform/path_text.h"
#include "platform/translate.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tebrio::pdf {
namespace {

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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int result = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return result;
#endif
}

#ifndef _WIN32
// What is written is sent on to the disk in pieces this big.
constexpr std::size_t kWritebackPiece = 512 * 1024;
#endif

constexpr std::size_t kWriteBuffer = 256 * 1024;

constexpr const char* kTemporaryStart = ".tebrio-";
constexpr const char* kTemporaryEnd = ".tmp";
constexpr std::size_t kRandomLength = 12;
constexpr char kRandomCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// Makes the file, failing when the name is taken: 0, or the errno.
int create_exclusively(const std::filesystem::path& path) {
#ifdef _WIN32
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        return EEXIST;
    }
    std::ofstream made(path, std::ios::binary);
    return made ? 0 : (errno ? errno : EIO);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    ::close(fd);
    return 0;
#endif
}

// Temporary files of ours that a killed run left behind. One a minute old can belong to no
// run still going: a run's temporary file grows without pause until it takes its name.
void remove_stale_temporaries(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return;
    }
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const std::filesystem::directory_entry& entry : entries) {
        std::error_code ignored;
        if (!AtomicFile::is_temporary_name(to_text(entry.path().filename())) ||
            !entry.is_regular_file(ignored) || entry.is_symlink(ignored)) {
            continue;
        }
        const auto written = entry.last_write_time(ignored);
        if (ignored || now - written < std::chrono::minutes(1)) {
            continue;
        }
#ifndef _WIN32
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) != 0 || status.st_uid != ::geteuid()) {
            continue;
        }
#endif
        std::filesystem::remove(entry.path(), ignored);
    }
}

}  // namespace

std::string AtomicFile::failure(const std::string& reason) const {
    return format_translated("Cannot write the PDF file \"{}\": {}", target_text_, reason);
}

bool AtomicFile::is_temporary_name(const std::string& name) {
    constexpr std::string_view kStart = kTemporaryStart;
    constexpr std::string_view kEnd = kTemporaryEnd;
    if (name.size() != kStart.size() + kRandomLength + kEnd.size() ||
        name.compare(0, kStart.size(), kStart) != 0 ||
        name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) != 0) {
        return false;
    }
    for (std::size_t i = kStart.size(); i < kStart.size() + kRandomLength; ++i) {
        if (std::string_view(kRandomCharacters).find(name[i]) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

AtomicFile::AtomicFile(const std::string& target) : target_text_(target) {
    std::error_code error;
    // Through a symbolic link, the file that it names is the one replaced.
    target_ = std::filesystem::absolute(to_path(target), error);
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target_, error)) &&
        !std::filesystem::exists(std::filesystem::status(target_, error))) {
        // Writing a new file in its place would silently drop the link.
        throw Error(failure(tr("it is a symbolic link to a file that does not exist")));
    }
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target_, error);
    if (!error) {
        target_ = resolved;
    }
    if (target_.filename().empty()) {
        throw Error(failure(tr("the path has no file name")));
    }
    const std::filesystem::file_status target_status = std::filesystem::status(target_, error);
    if (std::filesystem::is_directory(target_status)) {
        throw Error(failure(tr("it is a folder")));
    }
    if (std::filesystem::exists(target_status) &&
        !std::filesystem::is_regular_file(target_status)) {
        // A device, a FIFO or a socket would be replaced by a plain file.
        throw Error(failure(tr("it is not a regular file (a device, a FIFO or a socket)")));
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
    remove_stale_temporaries(folder);

    std::random_device entropy;
    std::mt19937_64 random(entropy());
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = kTemporaryStart;
        for (std::size_t i = 0; i < kRandomLength; ++i) {
            name += kRandomCharacters[random() % (sizeof kRandomCharacters - 1)];
        }
        name += kTemporaryEnd;
        const std::filesystem::path candidate = folder / to_path(name);
        const int created = create_exclusively(candidate);
        if (created == EEXIST) {
            continue;
        }
        if (created != 0) {
            throw Error(failure(errno_text(created, tr_noop("the file cannot be created"))));
        }
        on_signal_.emplace(to_text(candidate));
        temporary_ = candidate;
        errno = 0;
        buffer_.resize(kWriteBuffer);
        out_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        out_.open(candidate, std::ios::binary | std::ios::trunc);
        if (!out_) {
            const int code = errno;
            std::filesystem::remove(candidate, error);
            throw Error(failure(errno_text(code, tr_noop("the file cannot be created"))));
        }
#ifndef _WIN32
        // Without it the file is only put on the disk at the end.
        disk_ = UniqueFd(::open(candidate.c_str(), O_RDONLY | O_CLOEXEC));
#endif
        return;
    }
    throw Error(failure(tr("no free name for a temporary file in its folder")));
}

AtomicFile::~AtomicFile() {
    if (!committed_) {
        out_.close();
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

bool AtomicFile::write(const unsigned char* data, std::size_t size) {
    if (!write_error_.empty()) {
        return false;
    }
    errno = 0;
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out_) {
        write_error_ = errno_text(errno, tr_noop("writing failed"));
        return false;
    }
#ifdef __linux__
    written_ += size;
    if (disk_.get() >= 0 && written_ - on_way_to_disk_ >= kWritebackPiece) {
        if (!out_.flush()) {
            write_error_ = errno_text(errno, tr_noop("writing failed"));
            return false;
        }
        // Started, not waited for; a failure shows in the flush before the rename.
        ::sync_file_range(disk_.get(), static_cast<off_t>(on_way_to_disk_),
                          static_cast<off_t>(written_ - on_way_to_disk_), SYNC_FILE_RANGE_WRITE);
        on_way_to_disk_ = written_;
    }
#endif
    return true;
}

void AtomicFile::commit() {
    if (write_error_.empty()) {
        errno = 0;
        out_.close();
        if (!out_) {
            write_error_ = errno_text(errno, tr_noop("writing failed"));
        }
    }
    if (write_error_.empty()) {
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
        throw Error(failure(error.message()));
    }
    committed_ = true;
    on_signal_.reset();
    flush_to_disk(target_.parent_path());  // the new entry; the file itself is already safe
}

}  // namespace tebrio::pdf
