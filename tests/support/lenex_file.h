#pragma once
// Lenex start lists for the tests: the XML written out, zipped as a .lxf, or made from a
// championship database fixture so that both sources can be compared card by card.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/championship_db.h"

namespace tebrio::fixture {

void write_text_file(const std::filesystem::path& path, const std::string& text);

// A .lxf archive holding `members` (name, content) pairs, in order.
void write_lxf(const std::filesystem::path& path,
               const std::vector<std::pair<std::string, std::string>>& members);

// The Lenex document of a championship fixture: the same meet, sessions by date, each phase
// an event with its heats, each result a seeded entry. Its cards read as the database's.
// `pool`, when given, is the meet's POOL element as it stands in the file.
std::string lenex_from_championship(const ChampionshipDb& db, const std::string& pool = "");

}  // namespace tebrio::fixture
