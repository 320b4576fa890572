#pragma once
// How Jet 4 stores single values: texts as UCS-2 (or compressed), dates as day counts.

#include <string>
#include <string_view>

#include "support/cell.h"
#include "support/jet4_bytes.h"

namespace tebrio::fixture::jet4 {

// Throws std::invalid_argument when `text` is not valid UTF-8. Characters beyond the BMP
// become surrogate pairs.
std::u16string utf8_to_utf16(std::string_view text);

// The stored bytes of a text: the compressed form when allowed and shorter, else UCS-2LE.
Bytes encode_text(const std::u16string& text, bool allow_compression);

// False for dates that do not exist or lie before 1899-12-30, which Access stores in a form
// this writer does not produce.
bool is_storable(const Date& date);

// Days since 1899-12-30 00:00, the time of day as the fraction.
double access_date(const Date& date);

}  // namespace tebrio::fixture::jet4
