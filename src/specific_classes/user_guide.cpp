/*
 * Looks for the guide in two places relative to the program folder and turns the first regular
 * file found into a percent-encoded URL.
 */
#include "specific_classes/user_guide.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "platform/path_text.h"

namespace tebrio {
namespace {

bool kept_as_it_is(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}

}  // namespace

std::string file_url(const std::string& absolute_path) {
    std::string url = "file://";
    // "C:/..." needs the empty host's "/" before it; "/usr/..." has its own.
    if (absolute_path.empty() || (absolute_path[0] != '/' && absolute_path[0] != '\\')) {
        url += '/';
    }
    for (const char character : absolute_path) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up could be negative
        // and format wrongly.
        const auto c = static_cast<unsigned char>(character);
        if (c == '\\') {
            url += '/';
        } else if (kept_as_it_is(c)) {
            url += character;
        } else {
            // A space becomes %20, "é" its two UTF-8 bytes %C3%A9, and "%" itself %25.
            url += fmt::format("%{:02X}", c);
        }
    }
    return url;
}

std::optional<std::string> user_guide_url(const std::string& program_folder) {
    const std::filesystem::path folder = to_path(program_folder);
    for (const std::filesystem::path& guide :
         {folder / "README.md", folder / ".." / ".." / "share" / "doc" / "tebrio" / "README.md"}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(guide, error)) {
            // Resolves the ".." parts and links for a plain URL; if that fails, the path as tried
            // is used.
            const std::filesystem::path found = std::filesystem::weakly_canonical(guide, error);
            return file_url(to_text(error ? guide : found));
        }
    }
    return std::nullopt;
}

}  // namespace tebrio
