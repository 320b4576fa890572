#pragma once
// ADO delivers a date/time column as an OLE Automation date: days since 30 December 1899,
// the time of day as the fraction (for days before that date the fraction still counts
// forwards from midnight). The program reads dates as DD/MM/YYYY text.

#include <optional>
#include <string>

namespace tebrio {

// The day of `ole_date` as "DD/MM/YYYY", the time of day rounded to the second and then
// dropped; nothing for a value outside the years 100 to 9999 that OLE dates cover.
std::optional<std::string> ole_date_text(double ole_date);

}  // namespace tebrio
