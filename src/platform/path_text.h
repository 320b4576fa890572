#pragma once
// Paths are UTF-8 text everywhere in the program; the file system's own form differs on
// Windows (UTF-16), so every conversion goes through these two.

#include <filesystem>
#include <string>

namespace tebrio {

inline std::filesystem::path to_path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string to_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace tebrio
