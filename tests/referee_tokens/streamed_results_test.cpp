// Through mdb-sql the result rows become tokens while the table is still being printed. On a
// result table long enough to be read in many pieces, that must give what the very same rows
// give when they all come at once (the ADO road, here its stand-in in memory): the same
// cards in the same order, the same rows named in the same order and words. And a table
// before the results that cannot be read is still the one named.

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "specific_classes/config.h"
#include "specific_classes/database/ado_reader.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/championship_db.h"
#include "support/championship_rows.h"
#include "support/program_folder.h"
#include "support/rows_in_memory.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

using fixture::ChampionshipDb;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kRows = 20000;

// Two events and a phase row that cannot be used (no style letter), two swimmers and one
// whose club is not in clubdesc; the results run through all of them, with rows of unknown
// swimmers and events spread over the whole table, the last one near its end.
ChampionshipDb spoilt_championship() {
    ChampionshipDb db;
    db.championship("C", "V")
        .club("LUG", "L")
        .registration(1, "1", "A", "B", "F", "LUG", 2000)
        .registration(2, "2", "C", "D", "M", "LUG", 2001)
        .registration(3, "3", "E", "F", "M", "lug", 2002);
    const fixture::Event first{.gendercode = "F", .eventcode = "100L", .sessionorder = 1};
    const fixture::Event second{.gendercode = "M", .eventcode = "200E", .sessionorder = 2};
    db.event(first).event(second).phase("M", "100X", "ABS", 1, 1, 3, "04/03/2017");
    for (int row = 1; row <= kRows; ++row) {
        if (row % 1997 == 0 || row == kRows - 1) {
            db.result("M", "200E", "ABS", 1, 9000 + row, 9, 1);
        } else if (row % 2503 == 0) {
            db.result("F", "100L", "ABS", 7, 1, 1, 1);
        } else if (row % 3001 == 0) {
            db.result("M", "100X", "ABS", 1, 2, 1, row);
        } else if (row % 4001 == 0) {
            db.result("M", "200E", "ABS", 1, 3, 2, row);
        } else {
            db.result(row % 3 == 0 ? "M" : "F", row % 3 == 0 ? "200E" : "100L", "ABS", 1,
                      row % 3 == 0 ? 2 : 1, row % 7, row % 8 + 1);
        }
    }
    return db;
}

// What a collection shows of itself: each card and the rows left out.
struct Outcome {
    std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::string>>
        cards;
    std::vector<std::string> left_out;
    std::size_t left_out_cards = 0;
};

Outcome outcome(ChampionshipReader& reader, const std::string& path, SortOrder order) {
    Config config(test::built_program_folder().string());
    LeftOut left_out;
    const Collection collection =
        RefereeTokens(config, reader)
            .collect(path, Choices{.to_event = 999, .sort_order = order}, &left_out);
    Outcome seen{{}, left_out.rows, left_out.cards};
    for (const Token& token : collection.tokens) {
        seen.cards.emplace_back(token.event->order, token.event->phase_id, token.unit, token.lane,
                                token.person->person_id.text_form());
    }
    return seen;
}

// The message the generation ends with, when rows are not left out.
std::string failure(ChampionshipReader& reader, const std::string& path) {
    Config config(test::built_program_folder().string());
    try {
        RefereeTokens(config, reader).collect(path, Choices{.to_event = 999});
    } catch (const GenerationError& error) {
        return error.what();
    }
    ADD_FAILURE() << "the collection went through";
    return {};
}

TEST(StreamedResults, GiveWhatTheSameRowsGiveAllAtOnce) {
    const test::TempFolder folder;
    const std::string path = (folder / "meet.mdb").string();
    const ChampionshipDb db = spoilt_championship();
    db.write(path);
    MdbToolsReader streamed;
    AdoReader at_once(std::make_unique<test::RowsInMemory>(fixture::ado_tables(db)));
    for (const SortOrder order : {SortOrder::by_lane, SortOrder::by_event}) {
        const Outcome expected = outcome(at_once, path, order);
        const Outcome seen = outcome(streamed, path, order);
        EXPECT_EQ(seen.cards, expected.cards);
        EXPECT_EQ(seen.left_out, expected.left_out);
        EXPECT_EQ(seen.left_out_cards, expected.left_out_cards);
        // The rows are numbered however late they come.
        EXPECT_THAT(seen.left_out, ::testing::Contains(fmt::format(
                                       "result row {}: registration {} is not in register",
                                       kRows - 1, 9000 + kRows - 1)));
    }
    EXPECT_EQ(failure(streamed, path), failure(at_once, path));
}

// The results are read to their end (or given up) while an earlier table fails: that table is
// named, and no result row.
TEST(StreamedResults, AnEarlierTablesFailureIsTheOneNamed) {
    const struct {
        const char* table;
        const char* column;
    } cases[] = {{"register", "clubcode"}, {"phase", "sessionorder"}};
    for (const auto& c : cases) {
        const test::TempFolder folder;
        const std::string path = (folder / "meet.mdb").string();
        ChampionshipDb db = spoilt_championship();
        db.schema(c.table).drop(c.column);
        db.write(path);
        MdbToolsReader reader;
        const std::string message = failure(reader, path);
        EXPECT_THAT(message, HasSubstr(c.table)) << c.table;
        EXPECT_THAT(message, HasSubstr(c.column)) << c.table;
        EXPECT_THAT(message, Not(HasSubstr("result"))) << c.table;
    }
}

}  // namespace
}  // namespace tebrio
