#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "specific_classes/config.h"

namespace tebrio {
namespace {

bool all_digits(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

TEST(ConfigTimestamp, IsTheDateThenTheTimeInFourteenDigits) {
    // Read the parts around the stamp and retry across a change of second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string date = Config::current_date();
        const std::string time = Config::current_time();
        const std::string stamp = Config::timestamp();
        ASSERT_EQ(stamp.size(), 14u) << stamp;
        ASSERT_TRUE(all_digits(stamp)) << stamp;
        ASSERT_EQ(date.size(), 8u);
        ASSERT_EQ(time.size(), 6u);
        if (stamp == date + time) {
            SUCCEED();
            return;
        }
    }
    FAIL() << "the stamp never matched the date and time read beside it";
}

}  // namespace
}  // namespace tebrio
