// Writes every championship database of the bad-database list into a folder, one
// NAME.mdb each (a folder for the case that is one; nothing for the missing file), so that
// another build of the programs (the Windows one, under wine) goes through the very same
// cases as the tests here.
//
//   write_bad_databases FOLDER

#include <cstdio>
#include <exception>
#include <filesystem>

#include "reliability/bad_databases.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_bad_databases FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const tebrio::test::BadDatabase& bad : tebrio::test::bad_databases()) {
            bad.make(folder / (bad.name + ".mdb"));
            std::printf("%s%s\n", bad.name.c_str(), bad.skippable ? " skippable" : "");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_bad_databases: %s\n", error.what());
        return 1;
    }
    return 0;
}
