/*
 * Formats the current local time with strftime.
 */
#include "platform/local_time.h"

#include <ctime>

namespace tebrio {

std::string local_time_text(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two functions take the same arguments in opposite order.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32] = {};
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    // A result over 31 characters gives length 0, hence an empty string.
    return std::string(text, length);
}

}  // namespace tebrio
