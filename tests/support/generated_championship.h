#pragma once
// A made-up but realistic championship: clubs, swimmers with accented names of real-world
// lengths, events in preliminaries and finals over three days, heats of eight lanes.
// The same seed gives the same file: the benchmarks compare their figures across versions
// on it, and the demo database is made from it.

#include <cstdint>
#include <filesystem>

#include "support/championship_db.h"

namespace tebrio::fixture {

struct ChampionshipSize {
    int results = 20000;
    int swimmers = 3000;
    int events = 100;  // each swum in preliminaries and a final
    int clubs = 120;
    std::uint32_t seed = 2017;
};

ChampionshipDb generated_championship(const ChampionshipSize& size);

}  // namespace tebrio::fixture
