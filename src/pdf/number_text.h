#pragma once
// Numbers as PDF writes them: at most three decimals, no exponent, no trailing zeros.
// A thousandth of a point is far below what any printer resolves, and integers keep the
// formatting exact and free of the C library's locale.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace tebrio::pdf {

// A length already rounded to thousandths of a point.
inline void append_thousandths(std::string& out, std::int64_t thousandths) {
    if (thousandths < 0) {
        out += '-';
        thousandths = -thousandths;
    }
    char digits[24];
    int fraction = static_cast<int>(thousandths % 1000);
    out.append(digits, std::to_chars(digits, digits + sizeof digits, thousandths / 1000).ptr);
    if (fraction == 0) {
        return;
    }
    out += '.';
    for (int unit = 100; fraction != 0; unit /= 10) {
        out += static_cast<char>('0' + fraction / unit);
        fraction %= unit;
    }
}

inline std::int64_t thousandths_of(double value) {
    return std::llround(value * 1000);
}

inline void append_number(std::string& out, double value) {
    append_thousandths(out, thousandths_of(value));
}

inline void append_integer(std::string& out, std::int64_t value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace tebrio::pdf
