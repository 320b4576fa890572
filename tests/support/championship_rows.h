#pragma once
// The rows of a championship fixture as the ADO back end hands them to the generation:
// numbers as numbers, texts as texts, NULL as a null value, each table under the statement
// that reads it. For the roads that run without mdb-sql (the Windows build's comparison,
// the ADO tests) on the same championships as the rest.

#include <map>
#include <stdexcept>
#include <string>

#include "platform/value.h"
#include "specific_classes/database/statements.h"
#include "support/championship_db.h"

namespace tebrio::fixture {

// Throws std::invalid_argument for a date cell: what ADO makes of a Date/Time column is
// for the ADO tests to spell out, not for this helper to guess.
inline std::map<std::string, Rows> ado_tables(const ChampionshipDb& db) {
    const auto rows_of = [&](std::string_view table) {
        Rows rows;
        for (const CellRow& cells : db.schema(table).rows()) {
            Row& row = rows.emplace_back();
            for (const Cell& cell : cells) {
                if (const auto* number = cell.integer()) {
                    row.emplace_back(*number);
                } else if (const auto* text = cell.text()) {
                    row.emplace_back(*text);
                } else if (cell.is_null()) {
                    row.emplace_back();
                } else {
                    throw std::invalid_argument("a date in table " + std::string(table) +
                                                " has no ADO form here");
                }
            }
        }
        return rows;
    };
    return {{statements::kChampionship, rows_of("championship")},
            {statements::kClubdesc, rows_of("clubdesc")},
            {statements::kRegister, rows_of("register")},
            {statements::kPhase, rows_of("phase")},
            {statements::kResult, rows_of("result")}};
}

}  // namespace tebrio::fixture
