#include "classes/wxp/file_extension.h"

#include "platform/utf8.h"

namespace tebrio {
namespace {

// Lower case without the C library's locale, which differs from one start to the next:
// the Latin, Greek and Cyrillic capitals that file extensions are written in.
char32_t lower_case(char32_t c) {
    const bool odd = (c & 1u) != 0;
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    if (c == 0x178) {
        return 0xFF;
    }
    // Latin Extended-A pairs capitals with the next code point; the run from U+0139 to
    // U+0148 and the one from U+0179 pair odd capitals instead.
    const bool odd_pairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F &&
        odd == odd_pairs) {
        return c + 1;
    }
    return c;
}

std::string lower_case(const std::string& text) {
    std::u32string characters = utf8_decode(text);
    for (char32_t& c : characters) {
        c = lower_case(c);
    }
    return utf8_encode(characters);
}

}  // namespace

std::string with_extension(const std::string& name, const std::string& filter) {
    if (filter == "*") {
        return name;
    }
    const std::string extension = lower_case(filter);
    const std::size_t length = utf8_length(filter);
    const std::u32string characters = utf8_decode(name);
    if (characters.size() <= length) {
        return name + "." + extension;
    }
    const std::string ending = utf8_encode(characters.substr(characters.size() - length));
    if (ending == extension) {
        return name;
    }
    if (lower_case(ending) == extension) {
        // The name is cut as if the extension always came with its dot, so the character
        // before it goes too, whatever it is: "reportPDF" becomes "repor.pdf".
        return utf8_encode(characters.substr(0, characters.size() - length - 1)) + "." + extension;
    }
    return name + "." + extension;
}

}  // namespace tebrio
