#pragma once
// The local clock as text.

#include <string>

namespace tebrio {

// The local time now, formatted by strftime's `format`.
std::string local_time_text(const char* format);

}  // namespace tebrio
