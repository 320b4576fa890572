#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "specific_classes/config.h"

namespace tebrio {
namespace {

bool all_digits(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The local time zone set to UTC for as long as it lives, so the clock can be read apart
// from the C library and the two compared.
class InUtc {
  public:
    InUtc() {
        if (const char* const zone = std::getenv("TZ")) {
            old_ = zone;
        }
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    ~InUtc() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    InUtc(const InUtc&) = delete;
    InUtc& operator=(const InUtc&) = delete;

  private:
    std::optional<std::string> old_;
};

// Now in UTC as "YYYYMMDD" and "HHMMSS", worked out from the system clock alone.
std::pair<std::string, std::string> utc_now() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss time(now - day);
    char date_text[16];
    char time_text[16];
    std::snprintf(date_text, sizeof date_text, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    std::snprintf(time_text, sizeof time_text, "%02d%02d%02d",
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return {date_text, time_text};
}

TEST(ConfigTimestamp, IsTheDateThenTheTimeInFourteenDigits) {
    const InUtc utc;
    // Read the clock around the stamp and retry across a change of second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto [date_before, time_before] = utc_now();
        const std::string date = Config::current_date();
        const std::string time = Config::current_time();
        const std::string stamp = Config::timestamp();
        const auto [date_after, time_after] = utc_now();
        ASSERT_EQ(stamp.size(), 14u) << stamp;
        ASSERT_TRUE(all_digits(stamp)) << stamp;
        if (date_before + time_before != date_after + time_after) {
            continue;
        }
        // Year, month and day, then hours on the 24-hour clock, minutes and seconds, each
        // with its leading zeros.
        EXPECT_EQ(date, date_before);
        EXPECT_EQ(time, time_before);
        EXPECT_EQ(stamp, date_before + time_before);
        return;
    }
    FAIL() << "the clock never stood still for one second";
}

}  // namespace
}  // namespace tebrio
