#pragma once
// mdb-sql prints a date/time column always in one fixed form, month first with a two-digit
// year and a time of day ("03/04/17 00:00:00" is 4 March 2017); nothing changes that form.
// Reading it by character position as day/month/year would swap day and month, so a date
// read from mdb-sql is turned into DD/MM/YYYY first.

#include <optional>
#include <string>

namespace tebrio {

// "MM/DD/YY HH:MM:SS" exactly (two digits each, month 01-12, day 01-31, hour 00-23,
// minute and second 00-59) becomes "DD/MM/YYYY"; anything else gives nothing. The century
// follows POSIX strptime's %y: 69-99 are 1969-1999, 00-68 are 2000-2068.
std::optional<std::string> normalise_mdb_datetime(const std::string& text);

}  // namespace tebrio
