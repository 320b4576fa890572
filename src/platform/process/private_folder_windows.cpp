/*
 * Draws random names under the temporary folder until CreateDirectoryW makes a new one, and
 * deletes that tree on destruction. on_signal_ stays empty here, so removal rests on the
 * destructor alone.
 */
#include <windows.h>

#include <filesystem>
#include <random>
#include <system_error>

#include "platform/path_text.h"
#include "platform/process/private_folder.h"
#include "platform/wide_text.h"

namespace tebrio {

// In the user's own temporary folder, which other users cannot enter.
PrivateFolder::PrivateFolder() {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    // A length above MAX_PATH is the size that would have been needed, and base then holds no
    // path.
    if (length == 0 || length > MAX_PATH) {
        path_ = "C:\\nonexistent";
        return;
    }
    std::random_device entropy;
    std::mt19937 random(entropy());
    constexpr wchar_t kCharacters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name(base, length);
        name += L"tebrio-home-";
        for (int i = 0; i < 8; ++i) {
            // The array has 37 elements with its terminator; the minus one keeps the index within
            // 0 to 35.
            name += kCharacters[random() % (sizeof kCharacters / sizeof kCharacters[0] - 1)];
        }
        if (::CreateDirectoryW(name.c_str(), nullptr)) {
            path_ = utf8_text(name);
            made_ = true;
            return;
        }
        // Another name helps only against a collision.
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    path_ = utf8_text(std::wstring(base, length)) + "tebrio-nonexistent";
}

PrivateFolder::~PrivateFolder() {
    if (made_) {
        std::error_code ignored;
        std::filesystem::remove_all(to_path(path_), ignored);
    }
}

}  // namespace tebrio
