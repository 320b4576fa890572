#include "platform/ado/ole_date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tebrio {
namespace {

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Days since 1970-01-01 to the proleptic Gregorian calendar (H. Hinnant's algorithm).
CivilDate civil_from_days(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto day_of_era = static_cast<std::uint64_t>(days - era * 146097);
    const std::uint64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::uint64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::uint64_t shifted_month = (5 * day_of_year + 2) / 153;
    const auto day = static_cast<unsigned>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    const auto month =
        static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2);
    return {year, month, day};
}

constexpr std::int64_t kOleEpochFromUnixEpoch = -25569;  // 1899-12-30

}  // namespace

std::optional<std::string> ole_date_text(double ole_date) {
    // Far beyond the years checked below, but small enough to convert to whole days safely.
    if (!std::isfinite(ole_date) || std::fabs(ole_date) > 1e8) {
        return std::nullopt;
    }
    // The whole part counts days either way from the epoch; the fraction is always the time
    // after midnight of that day, so -1.25 is 29 December 1899, 06:00.
    auto day = static_cast<std::int64_t>(std::trunc(ole_date));
    const double fraction = std::fabs(ole_date - std::trunc(ole_date));
    if (std::llround(fraction * 86400.0) >= 86400) {
        ++day;  // rounded up to the next midnight, which is one day later either way
    }
    const CivilDate date = civil_from_days(day + kOleEpochFromUnixEpoch);
    if (date.year < 100 || date.year > 9999) {
        return std::nullopt;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", date.day, date.month,
                  static_cast<int>(date.year));
    return std::string(text);
}

}  // namespace tebrio
