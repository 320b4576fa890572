#pragma once
// One small championship, the same on both platforms: the Linux build writes it into an
// .mdb file for mdb-sql, the Windows build hands its rows to the generation the way ADO
// delivers them. Both must print the same cards from it.

#include <vector>

#include "support/cell.h"

namespace tebrio::fixture {

// The rows of the five tables, each in the order of the columns its statement names.
struct SampleChampionship {
    std::vector<CellRow> championship;
    std::vector<CellRow> clubdesc;
    std::vector<CellRow> registration;
    std::vector<CellRow> phase;
    std::vector<CellRow> result;
};

// Two days, finals and preliminaries, individual swimmers of four clubs with accented and
// mixed-case names, a missing licence and year of birth, lane 0 and several heats.
inline SampleChampionship sample_championship() {
    SampleChampionship s;
    s.championship = {{"XXV Campionato Galego de Inverno", "SANTIAGO DE COMPOSTELA"}};
    s.clubdesc = {{"LUG", "Club Natación Lugo"},
                  {"ART", "Club Ártabros"},
                  {"MAR", "CN Marín-Pontevedra"},
                  {"OUR", "Club Ourense Auria"}};
    s.registration = {
        {1, "123456", "Núñez Pérez", "María José", "F", "LUG", 2008},
        {2, "223344", "O'HARA", "siobhán", "F", "ART", 2007},
        {3, std::nullopt, "Iglesias", "Uxía", "F", "MAR", std::nullopt},
        {4, "998877", "López Castro", "Brais", "M", "OUR", 2006},
        {5, "556677", "FERNÁNDEZ", "xoán", "M", "LUG", 2009},
        {6, "101010", "Rodríguez-Ñores", "Antía", "F", "OUR", 2008},
        {7, "202020", "Pazos", "Iago", "M", "ART", 2005},
    };
    s.phase = {
        {"F", "100L", "ABS", 1, 1, 1, "03/04/2017"},
        {"M", "100L", "ABS", 1, 2, 1, "03/04/2017"},
        {"F", "200E", "ABS", 2, 3, 2, "04/04/2017"},
        {"M", "50M", "JUN", 1, 4, 2, "04/04/2017"},
    };
    s.result = {
        {"F", "100L", "ABS", 1, 1, 1, 4}, {"F", "100L", "ABS", 1, 2, 1, 5},
        {"F", "100L", "ABS", 1, 3, 2, 0}, {"F", "100L", "ABS", 1, 6, 2, 3},
        {"M", "100L", "ABS", 1, 4, 1, 4}, {"M", "100L", "ABS", 1, 5, 1, 3},
        {"F", "200E", "ABS", 2, 1, 1, 2}, {"F", "200E", "ABS", 2, 6, 1, 7},
        {"M", "50M", "JUN", 1, 7, 3, 1},  {"M", "50M", "JUN", 1, 5, 3, 8},
    };
    return s;
}

}  // namespace tebrio::fixture
