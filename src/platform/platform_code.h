#pragma once
// What the program is built for: the path separator, and the platform whose database back
// end it uses ("win" through ADO, "lin" through mdb-sql).

namespace tebrio {

enum class Platform { win, lin };

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr Platform kPlatform = Platform::win;
#else
inline constexpr char kPathSeparator = '/';
inline constexpr Platform kPlatform = Platform::lin;
#endif

}  // namespace tebrio
