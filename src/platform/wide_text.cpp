/*
 * Converts between UTF-8 and wide text by way of code points, choosing at compile time between
 * UTF-16 units and whole code points by the size of wchar_t.
 */
#include "platform/wide_text.h"

#include "platform/utf8.h"

namespace tebrio {

std::wstring wide_text(std::string_view utf8) {
    const std::u32string points = utf8_decode(utf8);
    if constexpr (sizeof(wchar_t) == 2) {
        const std::u16string units = utf16_encode(points);
        return std::wstring(units.begin(), units.end());
    } else {
        return std::wstring(points.begin(), points.end());
    }
}

std::string utf8_text(std::wstring_view wide) {
    std::u32string points;
    points.reserve(wide.size());
    for (std::size_t at = 0; at < wide.size(); ++at) {
        const auto unit = static_cast<char32_t>(wide[at]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < wide.size()) {
                const auto low = static_cast<char32_t>(wide[at + 1]);
                if (low >= 0xDC00 && low < 0xE000) {
                    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step of `at`
                    // passes over the low half.
                    points.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    ++at;
                    continue;
                }
            }
        }
        // A surrogate that reaches this line has no partner, and utf8_encode would write it out as
        // malformed bytes.
        const bool character = unit < 0xD800 || (unit >= 0xE000 && unit <= 0x10FFFF);
        points.push_back(character ? unit : U'\uFFFD');
    }
    return utf8_encode(points);
}

}  // namespace tebrio
