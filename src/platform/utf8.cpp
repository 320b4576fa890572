/*
 * Checks, counts, cuts and converts UTF-8 text. Validation and decoding step through the bytes
 * with utf8_character_at and move on by the length it reports, while counting and cutting look
 * only at which bytes are continuations, so they rely on valid input. The encoders go the other
 * way, from code points, and do not check them: surrogates and values past U+10FFFF must be kept
 * out beforehand.
 */
#include "platform/utf8.h"

#include <cstdint>
#include <cstring>

namespace tebrio {

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        // Eight bytes at a time while none of them has its high bit set.
        if (bytes.size() - i >= 8) {
            std::uint64_t word = 0;
            // Copied rather than read through a cast pointer, because the position may not be
            // aligned for a 64-bit load. The mask is the same in each byte, so byte order does not
            // matter.
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            ++i;  // most of what is checked is ASCII
            continue;
        }
        const Utf8Character c = utf8_character_at(bytes, i);
        if (!c.well_formed) {
            return false;
        }
        i += c.length;
    }
    return true;
}

namespace {
bool is_continuation(char c) {
    return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80;
}
}  // namespace

std::size_t utf8_length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += is_continuation(c) ? 0 : 1;
    }
    return count;
}

std::string_view utf8_prefix(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_continuation(text[i])) {
            // The cut waits for the start of the next character, so the last one keeps its
            // continuation bytes: for C3 A9 61 and a count of 1 it falls at i = 2, not at 1.
            if (seen == count) {
                return text.substr(0, i);
            }
            ++seen;
        }
    }
    return text;
}

std::u32string utf8_decode(std::string_view text) {
    std::u32string decoded;
    // Enough for any input, as each character takes at least one byte.
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character c = utf8_character_at(text, i);
        decoded.push_back(c.code);
        i += c.length;
    }
    return decoded;
}

std::string utf8_encode(std::u32string_view code_points) {
    std::string encoded;
    encoded.reserve(code_points.size());
    for (const char32_t c : code_points) {
        if (c < 0x80) {
            encoded.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
            encoded.push_back(static_cast<char>(0xC0 | (c >> 6)));
            encoded.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            encoded.push_back(static_cast<char>(0xE0 | (c >> 12)));
            encoded.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            encoded.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            encoded.push_back(static_cast<char>(0xF0 | (c >> 18)));
            encoded.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            encoded.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            encoded.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return encoded;
}

std::u16string utf16_encode(std::u32string_view code_points) {
    std::u16string units;
    units.reserve(code_points.size());
    for (const char32_t c : code_points) {
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give D83D and the lower
            // ten, 0x200, give DE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    return units;
}

}  // namespace tebrio
