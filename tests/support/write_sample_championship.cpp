// Writes the sample championship as an .mdb file, for comparing the Linux build's cards
// with the Windows build's.
//
//   write_sample_championship OUT.mdb

#include <cstdio>
#include <exception>

#include "support/sample_championship.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_sample_championship OUT.mdb\n");
        return 2;
    }
    try {
        tebrio::fixture::sample_championship().write(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_sample_championship: %s\n", error.what());
        return 1;
    }
    return 0;
}
