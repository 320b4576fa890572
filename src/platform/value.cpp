/*
 * Turns a stored column value into text or a whole number, whichever of the two forms it was
 * delivered in.
 */
#include "platform/value.h"

#include <charconv>

namespace tebrio {

std::string Value::text_form() const {
    if (const auto* text = std::get_if<std::string>(&v_)) {
        return *text;
    }
    if (const auto* number = std::get_if<std::int64_t>(&v_)) {
        return std::to_string(*number);
    }
    return {};
}

std::optional<std::int64_t> Value::to_int() const {
    if (const auto* number = std::get_if<std::int64_t>(&v_)) {
        return *number;
    }
    const auto* text = std::get_if<std::string>(&v_);
    if (text == nullptr || text->empty()) {
        return std::nullopt;
    }
    const std::string& digits = *text;
    const std::size_t sign = (digits[0] == '+' || digits[0] == '-') ? 1 : 0;
    // A sign alone is no number.
    if (sign == digits.size()) {
        return std::nullopt;
    }
    // This check also keeps out "+-5", which would otherwise be read as -5 once the plus is
    // skipped below.
    for (std::size_t i = sign; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') {
            return std::nullopt;
        }
    }
    // from_chars takes a minus sign but not a plus sign
    const char* const first = digits.data() + (digits[0] == '+' ? 1 : 0);
    const char* const last = digits.data() + digits.size();
    std::int64_t parsed = 0;
    const auto [end, error] = std::from_chars(first, last, parsed);
    // Digits alone may still not fit: "9223372036854775808" is one past the largest 64-bit value
    // and gives nothing.
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace tebrio
