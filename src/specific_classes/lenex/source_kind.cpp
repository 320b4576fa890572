#include "specific_classes/lenex/source_kind.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/path_text.h"

namespace tebrio {

SourceKind source_kind_of(std::string_view first_bytes) {
    if (first_bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
        first_bytes.substr(0, 4) == std::string_view("PK\x05\x06", 4)) {
        return SourceKind::lenex_zip;
    }
    std::string_view text = first_bytes;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    } else if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        return SourceKind::lenex_xml;  // XML in UTF-16
    }
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && text[start] == '<') {
        return SourceKind::lenex_xml;
    }
    return SourceKind::database;
}

SourceKind source_kind(const std::string& path) {
    // Opening a FIFO would wait for a writer for good; whatever is not a regular file goes to
    // the database's own checks, which refuse it with their message.
    std::error_code error;
    if (!std::filesystem::is_regular_file(to_path(path), error)) {
        return SourceKind::database;
    }
    std::ifstream file(to_path(path), std::ios::binary);
    char bytes[64];
    file.read(bytes, sizeof bytes);
    return source_kind_of(std::string_view(bytes, static_cast<std::size_t>(file.gcount())));
}

}  // namespace tebrio
