#pragma once
// The five statements, byte for byte as the championship database is read: a leading line
// feed, two lines, and the blanks exactly where they stand (statement 5 has no blank after
// "eventcode," and none at its end).

namespace tebrio::statements {

inline constexpr const char* kChampionship =
    "\nselect champdesc, location\n"
    "from championship ";
inline constexpr const char* kClubdesc =
    "\nselect clubcode, mediumdesc\n"
    "from clubdesc ";
inline constexpr const char* kRegister =
    "\nselect registerid, license, familyname, givenname, gender, clubcode,\n"
    "yearofbirth from register ";
inline constexpr const char* kPhase =
    "\nselect gendercode, eventcode, categorycode, phasecode, phaseorder,\n"
    "sessionorder, startdate from phase ";
inline constexpr const char* kResult =
    "\nselect gendercode, eventcode,categorycode, phasecode, registerid, unitcode,\n"
    "lane from result";

}  // namespace tebrio::statements
