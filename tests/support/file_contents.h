#pragma once
// A file's bytes, whole, for tests that check what was or was not written; a file that
// cannot be read reads as empty, so a comparison fails on its own line.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tebrio::test {

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace tebrio::test
