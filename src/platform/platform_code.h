#pragma once
// What the program is built for: the path separator and the platform code that selects
// the database back end.

namespace tebrio {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr const char* kPlatformCode = "win";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr const char* kPlatformCode = "lin";
#endif

}  // namespace tebrio
