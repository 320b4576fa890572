/*
 * Finds the executable's folder and reads or changes the working folder, with error codes in place
 * of file system exceptions.
 */
#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/path_text.h"

namespace tebrio {

std::string resolved_folder_of(const std::string& file) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(to_path(file), error);
    if (error) {
        // canonical fails for a file that does not exist; the absolute path then serves, its links
        // unresolved.
        real = std::filesystem::absolute(to_path(file), error);
    }
    return to_text(real.parent_path());
}

std::string program_folder() {
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A truncated path returns the full buffer size, so only a smaller length is complete; the
        // buffer grows from 260 to 520, then 1040.
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return resolved_folder_of(to_text(std::filesystem::path(buffer)));
#else
    // This link leads to the running executable, so resolving it gives the real folder.
    return resolved_folder_of("/proc/self/exe");
#endif
}

bool change_working_folder(const std::string& folder) {
    std::error_code error;
    std::filesystem::current_path(to_path(folder), error);
    return !error;
}

std::optional<std::string> existing_working_folder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error || folder.empty()) {
        return std::nullopt;
    }
    return to_text(folder);
}

std::string working_folder() {
    std::error_code error;
    // On an error current_path returns an empty path, where existing_working_folder gives nullopt.
    return to_text(std::filesystem::current_path(error));
}

}  // namespace tebrio
