#pragma once
// Small championships that many tests share, so that each test need not build its own.

#include <string>
#include <vector>

#include "support/championship_db.h"

namespace tebrio::fixture {

// Two days, finals and preliminaries, individual swimmers of four clubs with accented and
// mixed-case names, a missing licence and year of birth, lane 0 and several heats. The Linux
// build reads it from an .mdb file, the Windows build gets its rows as ADO delivers them:
// both must print the same cards from it.
ChampionshipDb sample_championship();

// A championship that prints: two clubs, three swimmers, three events with four results
// (register rows 1–3, phase rows 1–3, result rows 1–4, which the tests' messages count on).
ChampionshipDb good_championship();

struct SwimmerName {
    std::string familyname;
    std::string givenname;
};

// One event (women's 100 m freestyle) swum in one heat by one swimmer of each name:
// swimmer k (from 1) of club LUG, licence "Lk", born 2000 + k, in lane k.
ChampionshipDb one_heat_of(const std::vector<SwimmerName>& names,
                           const std::string& title = "Trofeo Internacional");

}  // namespace tebrio::fixture
