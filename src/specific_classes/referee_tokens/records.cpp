#include "specific_classes/referee_tokens/records.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/translate.h"
#include "platform/utf8.h"

namespace tebrio {
namespace {

constexpr std::size_t kNameLimit = 32;
constexpr std::size_t kSurnameCut = 20;
constexpr std::size_t kNameCut = 12;

bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// The two characters at `first` as a number, when both are digits. The date is read by
// character, not by byte: a separator such as "·" takes two bytes but one place.
std::optional<int> two_digits(const std::string& text, std::size_t first) {
    const std::u32string characters = utf8_decode(text);
    if (characters.size() < first + 2 || !is_digit(characters[first]) ||
        !is_digit(characters[first + 1])) {
        return std::nullopt;
    }
    return static_cast<int>(characters[first] - U'0') * 10 +
           static_cast<int>(characters[first + 1] - U'0');
}

std::optional<std::string> style_word(char letter) {
    switch (letter) {
        case 'L':
            return tr("FREE");
        case 'M':
            return tr("BUTTERFLY");
        case 'B':
            return tr("BREASTSTROKE");
        case 'E':
            return tr("BACKSTSTROKE");
        case 'S':
            return tr("STYLES");
        default:
            return std::nullopt;
    }
}

std::string month_name(int month) {
    switch (month) {
        case 1:
            return tr("january");
        case 2:
            return tr("february");
        case 3:
            return tr("march");
        case 4:
            return tr("april");
        case 5:
            return tr("may");
        case 6:
            return tr("june");
        case 7:
            return tr("july");
        case 8:
            return tr("august");
        case 9:
            return tr("september");
        case 10:
            return tr("october");
        case 11:
            return tr("november");
        case 12:
            return tr("december");
        default:
            throw std::domain_error(format_translated("month {:02} is outside 01 to 12", month));
    }
}

std::optional<std::string> style_fault(const std::string& event_id) {
    if (event_id.empty()) {
        return tr("the event code is empty; it must end in one of the style letters L, M, B, E, S");
    }
    if (!style_word(event_id.back())) {
        return format_translated(
            "event code \"{}\" does not end in one of the style letters L, M, B, E, S", event_id);
    }
    return std::nullopt;
}

std::optional<std::string> date_fault(const std::string& date) {
    if (date.empty()) {
        return std::nullopt;
    }
    if (!two_digits(date, 0)) {
        return format_translated(
            "startdate \"{}\" does not begin with a two-digit day (DD/MM/YYYY)", date);
    }
    const std::optional<int> month = two_digits(date, 3);
    if (!month) {
        return format_translated(
            "startdate \"{}\" has no two-digit month at characters 4 and 5 (DD/MM/YYYY)", date);
    }
    if (*month < 1 || *month > 12) {
        return format_translated("startdate \"{}\" has month {:02}, outside 01 to 12", date,
                                 *month);
    }
    return std::nullopt;
}

}  // namespace

std::string Person::full_name() const {
    if (utf8_length(surname) + utf8_length(name) < kNameLimit) {
        return fmt::format("{}, {}", surname, name);
    }
    return fmt::format("{}, {}", utf8_prefix(surname, kSurnameCut), utf8_prefix(name, kNameCut));
}

std::string Event::event_desc() const {
    if (const auto fault = style_fault(event_id)) {
        throw std::domain_error(*fault);
    }
    const std::string distance = event_id.substr(0, event_id.size() - 1);
    return fmt::format("{}.- {}m {} {} {}", order, distance, *style_word(event_id.back()),
                       gender_desc(), category_id.text_form());
}

std::string Event::phase_desc() const {
    if (phase_id == 1) {
        return tr("FINAL");
    }
    if (phase_id == 2) {
        return tr("PRELIM");
    }
    return {};
}

std::string Event::gender_desc() const {
    if (gender_id == "F") {
        return tr("FEM");
    }
    if (gender_id == "M") {
        return tr("MAS");
    }
    if (gender_id == "X") {
        return tr("MIX");
    }
    return {};
}

std::optional<int> Event::day() const {
    if (date.empty()) {
        return std::nullopt;
    }
    if (const auto fault = date_fault(date)) {
        throw std::domain_error(*fault);
    }
    return two_digits(date, 0);
}

std::string Event::month_text() const {
    if (date.empty()) {
        return {};
    }
    if (const auto fault = date_fault(date)) {
        throw std::domain_error(*fault);
    }
    return month_name(*two_digits(date, 3));
}

std::string Event::year() const {
    const std::u32string characters = utf8_decode(date);
    if (characters.size() <= 6) {
        return {};
    }
    return utf8_encode(std::u32string_view(characters).substr(6, 4));
}

std::optional<std::string> event_fault(const Event& event) {
    if (auto fault = style_fault(event.event_id)) {
        return fault;
    }
    return date_fault(event.date);
}

}  // namespace tebrio
