// Writes the sample championship as an .mdb file, for comparing the Linux build's cards
// with the Windows build's.
//
//   write_sample_championship OUT.mdb

#include <cstdio>
#include <exception>

#include "support/championship_db.h"
#include "support/sample_championship.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_sample_championship OUT.mdb\n");
        return 2;
    }
    try {
        const auto sample = tebrio::fixture::sample_championship();
        tebrio::fixture::ChampionshipDb db;
        db.schema("championship").add(sample.championship.front());
        for (const auto& row : sample.clubdesc)
            db.schema("clubdesc").add(row);
        for (const auto& row : sample.registration)
            db.schema("register").add(row);
        for (const auto& row : sample.phase)
            db.schema("phase").add(row);
        for (const auto& row : sample.result)
            db.schema("result").add(row);
        db.write(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_sample_championship: %s\n", error.what());
        return 1;
    }
    return 0;
}
