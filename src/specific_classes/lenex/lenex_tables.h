#pragma once
// A Lenex start list read into the rows that the five statements of a championship
// database deliver, so that records, sorting, selection and cards take it the same way.
// Three tables carry one value more than their statement names:
//   register: the team line of a relay (null for a swimmer), printed instead of the swimmer;
//   phase, result: the event's id in the file, which joins them even where two rounds of an
//   event share gender, distance, style, category and phase.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace tebrio {

struct LenexTables {
    Rows championship;
    Rows clubdesc;
    Rows register_rows;
    Rows phase;
    Rows result;
    // Entries with no heat or no lane yet (a file exported before seeding): not printed.
    std::size_t unseeded = 0;
    // The pool's first and last lane, where the meet's POOL gives them.
    std::optional<std::int64_t> lane_min;
    std::optional<std::int64_t> lane_max;
};

// Every failure throws GenerationError with a message naming the file and, where the fault
// lies inside it, the element and its line.
LenexTables read_lenex_file(const std::string& path);

// The document itself, whatever its encoding; `path` only names it in messages.
LenexTables read_lenex_xml(std::string_view bytes, const std::string& path);

// The one .lef document inside a .lxf archive.
std::string lef_from_lxf(std::string_view archive, const std::string& path);

// What a Lenex document may unpack to: far above any meet, far below a ZIP bomb.
inline constexpr std::size_t kMaxLenexBytes = std::size_t{64} << 20;

}  // namespace tebrio
