// Writes a sample championship database for benchmarks and demonstrations; an output named
// .lxf or .lef gets the same championship as a Lenex start list instead.
//
//   make-championship OUTPUT.mdb|.lxf|.lef [--results N] [--swimmers N] [--events N] [--clubs N]
//   [--seed N]

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/generated_championship.h"
#include "support/lenex_file.h"

int main(int argc, char** argv) {
    // Options that are not given leave their fields as ChampionshipSize sets them up.
    tebrio::fixture::ChampionshipSize size;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Reads the argument after the current option into `target`, whatever its integer type. It
        // advances the loop's i, so the value is not taken for an argument of its own; text that
        // is not a number becomes 0.
        const auto number = [&](auto& target) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "make-championship: %s needs a number\n", argv[i]);
                std::exit(2);
            }
            target = static_cast<std::remove_reference_t<decltype(target)>>(
                std::strtoul(argv[++i], nullptr, 10));
        };
        if (arg == "--results") {
            number(size.results);
        } else if (arg == "--swimmers") {
            number(size.swimmers);
        } else if (arg == "--events") {
            number(size.events);
        } else if (arg == "--clubs") {
            number(size.clubs);
        } else if (arg == "--seed") {
            number(size.seed);
        } else {
            // Anything that is not one of the options above is the output name, and the last one
            // given wins.
            output = arg;
        }
    }
    if (output.empty()) {
        std::fputs(
            "usage: make-championship OUTPUT.mdb|.lxf|.lef [--results N] [--swimmers N] [--events "
            "N] "
            "[--clubs N] [--seed N]\n",
            stderr);
        return 2;
    }
    // Failures while generating or writing end with exit code 1; wrong usage ends with 2.
    try {
        const tebrio::fixture::ChampionshipDb db = tebrio::fixture::generated_championship(size);
        const std::string_view name = output;
        const auto ends_with = [&](std::string_view end) {
            // The length is compared first, as the subtraction would wrap around for a name
            // shorter than the ending. The match is case-sensitive.
            return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
        };
        if (ends_with(".lxf")) {
            // The entry inside the archive takes the output's base name: "cup.lxf" holds
            // "cup.lef".
            const std::string stem = std::filesystem::path(output).stem().string();
            tebrio::fixture::write_lxf(
                output, {{stem + ".lef", tebrio::fixture::lenex_from_championship(db)}});
        } else if (ends_with(".lef")) {
            tebrio::fixture::write_text_file(output, tebrio::fixture::lenex_from_championship(db));
        } else {
            // Every other name, whatever its extension, gets the database.
            db.write(output);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-championship: %s\n", error.what());
        return 1;
    }
    return 0;
}
