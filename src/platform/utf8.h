#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tebrio {

// One character read from UTF-8 bytes. Bytes that start no well-formed character (a stray
// continuation, an overlong form, a surrogate, anything past U+10FFFF, a cut-off sequence)
// read as one U+FFFD of one byte, so a reader always moves on.
struct Utf8Character {
    char32_t code = 0;
    std::size_t length = 1;
    bool well_formed = true;
};

// The character that starts at byte `at` (< bytes.size()) of `bytes`. Every part of the
// program reads UTF-8 through this one, so they all agree on what is a character.
inline Utf8Character utf8_character_at(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    constexpr Utf8Character kReplacement{0xFFFD, 1, false};
    std::size_t extra = 0;
    char32_t least = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, least = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, least = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, least = 0x10000, code = lead & 0x07;
    } else {
        return kReplacement;
    }
    if (bytes.size() - at <= extra) {
        return kReplacement;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const std::uint8_t next = byte(at + k);
        if ((next & 0xC0) != 0x80) {
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return kReplacement;
    }
    return {code, extra + 1, true};
}

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The number of characters (code points) of valid UTF-8 text.
std::size_t utf8_length(std::string_view text);

// The first `count` characters of valid UTF-8 text (all of it when it is shorter).
std::string_view utf8_prefix(std::string_view text, std::size_t count);

// Code points of UTF-8 text (a malformed byte as U+FFFD), and back.
std::u32string utf8_decode(std::string_view text);
std::string utf8_encode(std::u32string_view code_points);

// Code points as UTF-16 code units (surrogate pairs above U+FFFF).
std::u16string utf16_encode(std::u32string_view code_points);

}  // namespace tebrio
