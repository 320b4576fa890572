/*
 * Checks a fixed-width date text by position and rebuilds it day first with a four-digit year,
 * dropping the time once it has been checked.
 */
#include "specific_classes/database/mdb_datetime.h"

#include <string_view>

namespace tebrio {
namespace {

// The two digits at `at` as a number, or -1.
int two_digits(std::string_view text, std::size_t at) {
    // Reads two characters without a bounds check, so callers must have checked the length first.
    const char tens = text[at];
    const char units = text[at + 1];
    if (tens < '0' || tens > '9' || units < '0' || units > '9') {
        return -1;
    }
    return (tens - '0') * 10 + (units - '0');
}

}  // namespace

std::optional<std::string> normalise_mdb_datetime(const std::string& text) {
    constexpr std::string_view kForm = "MM/DD/YY HH:MM:SS";
    if (text.size() != kForm.size() || text[2] != '/' || text[5] != '/' || text[8] != ' ' ||
        text[11] != ':' || text[14] != ':') {
        return std::nullopt;
    }
    const int month = two_digits(text, 0);
    const int day = two_digits(text, 3);
    const int year = two_digits(text, 6);
    const int hour = two_digits(text, 9);
    const int minute = two_digits(text, 12);
    const int second = two_digits(text, 15);
    // The -1 for a non-digit falls below each lower bound, so this one test also refuses letters.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    // "03/04/17 00:00:00" gives "04/03/2017", while a year of 69 gives 1969 and 68 gives 2068.
    const std::string century = year >= 69 ? "19" : "20";
    return text.substr(3, 2) + "/" + text.substr(0, 2) + "/" + century + text.substr(6, 2);
}

}  // namespace tebrio
