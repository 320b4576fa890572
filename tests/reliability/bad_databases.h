#pragma once
// Championship databases that cannot be printed, most of them fixture::good_championship()
// spoilt, each with the parts its failure message must hold, in Galician: both front ends run
// with the catalogue beside the program, so a part in English would mean a text that escaped
// translation. Every front end (the batch command,
// the window) goes through the same list: make the file, run a generation on it, check that it
// fails with a message holding every part, writes no PDF and leaves an earlier PDF of that name
// alone.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/sample_championship.h"

namespace tebrio::test {

struct BadDatabase {
    // A test name: letters, digits and underscores.
    std::string name;
    // Puts the bad database at the given path (or, for a missing file, leaves it empty).
    // Its folder exists.
    std::function<void(const std::filesystem::path& database)> make;
    // "{database}" stands for the database's path as given to the generation.
    std::vector<std::string> message_parts;
    // A row that cannot be printed and takes one of the cards, which the generation may
    // leave out when asked to; the others cannot be read at all.
    bool skippable = false;

    // The parts with "{database}" filled in.
    std::vector<std::string> expected_parts(const std::filesystem::path& database) const;
};

const std::vector<BadDatabase>& bad_databases();

// For test frameworks that print a case: its name.
inline void PrintTo(const BadDatabase& bad, std::ostream* out) {
    *out << bad.name;
}

}  // namespace tebrio::test
