#pragma once
// The five statements, byte for byte as the championship database is read: a leading line
// feed, two lines, and the blanks exactly where they stand (statement 5 has no blank after
// "eventcode," and none at its end).

namespace tebrio::statements {

inline constexpr const char* kChampionship = "\nselect champdesc, location\nfrom championship ";
inline constexpr const char* kClubdesc = "\nselect clubcode, mediumdesc\nfrom clubdesc ";
inline constexpr const char* kRegister =
    "\nselect registerid, license, familyname, givenname, gender, clubcode,\nyearofbirth from register ";
inline constexpr const char* kPhase =
    "\nselect gendercode, eventcode, categorycode, phasecode, phaseorder,\nsessionorder, startdate from "
    "phase ";
inline constexpr const char* kResult =
    "\nselect gendercode, eventcode,categorycode, phasecode, registerid, unitcode,\nlane from result";

}  // namespace tebrio::statements
