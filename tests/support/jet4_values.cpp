/*
 * Converts single values to their stored form: UTF-8 to UTF-16 units, those units to compressed or
 * two-byte text, and dates to a day count with a fraction. Text passes through utf8_to_utf16
 * before encode_text, which relies on units already checked there. For dates, is_storable is the
 * gate: it validates the fields and then asks access_date whether the result is non-negative,
 * while access_date itself checks nothing.
 */
#include "support/jet4_values.h"

#include <stdexcept>

namespace tebrio::fixture::jet4 {

namespace {

// Texts longer than this stay uncompressed: Access does the same.
constexpr std::size_t max_compressed_chars = 1024;

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

[[noreturn]] void invalid(std::string_view text) {
    throw std::invalid_argument("not valid UTF-8: \"" + std::string(text) + "\"");
}

// Days from 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
long days_from_civil(long year, long month, long day) {
    // Years are counted from March, which puts the leap day last and keeps the month formula free
    // of leap cases.
    year -= month <= 2 ? 1 : 0;
    // Rounds down for negative years as well, so year_of_era stays within 0 to 399.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long year_of_era = year - era * 400;
    // 1 March gives day 0 and 1 January gives day 306.
    const long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            // The smallest code point this length may carry; the check below uses it to reject
            // overlong forms, such as C0 80 for zero.
            extra = 1, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, least = 0x10000;
        } else {
            invalid(text);
        }
        // Makes sure the whole sequence lies inside the text before its continuation bytes are
        // read.
        if (i + extra >= text.size()) {
            invalid(text);
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (!is_continuation(next)) {
                invalid(text);
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, values past the Unicode range and lone surrogates are refused, so
        // surrogates in the output come only from the split below.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            invalid(text);
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += 1 + extra;
    }
    return out;
}

Bytes encode_text(const std::u16string& text, bool allow_compression) {
    // Compressed text is read one byte per character, and a zero byte switches modes, so
    // only U+0001..U+00FF can take it; with the 2-byte marker it pays from 3 characters on.
    bool compressible = allow_compression && text.size() > 2 && text.size() <= max_compressed_chars;
    for (const char16_t c : text) {
        if (!compressible) {
            break;
        }
        compressible = c != 0 && c <= 0xFF;
    }
    Bytes out;
    if (compressible) {
        out.reserve(text.size() + 2);
        // The marker bytes FF FE tell a reader that compressed text follows.
        out.push_back(0xFF);
        out.push_back(0xFE);
        for (const char16_t c : text) {
            out.push_back(static_cast<std::uint8_t>(c));
        }
    } else {
        out.reserve(text.size() * 2);
        for (const char16_t c : text) {
            append_u16(out, static_cast<std::uint16_t>(c));
        }
    }
    return out;
}

bool is_storable(const Date& date) {
    // The month is checked first because days_in_month uses it as an array index.
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > days_in_month(date.year, date.month)) {
        return false;
    }
    if (date.hour < 0 || date.hour > 23 || date.minute < 0 || date.minute > 59 || date.second < 0 ||
        date.second > 59) {
        return false;
    }
    return access_date(date) >= 0.0 && date.year <= 9999;
}

// 1900-01-01 06:00 gives 2 + 21600 / 86400 = 2.25.
double access_date(const Date& date) {
    const long epoch = days_from_civil(1899, 12, 30);
    const long days = days_from_civil(date.year, date.month, date.day) - epoch;
    const double seconds = date.hour * 3600.0 + date.minute * 60.0 + date.second;
    return static_cast<double>(days) + seconds / 86400.0;
}

}  // namespace tebrio::fixture::jet4
