// The token collection on real .mdb files through the real mdb-sql: what is read, joined,
// ordered and selected, and every row that ends the generation with its message.

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "specific_classes/config.h"
#include "specific_classes/database/ado_reader.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/database/statements.h"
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
using fixture::ColumnType;
using ::testing::HasSubstr;

// A small valid championship: two clubs, three swimmers and events 1, 2, 5, 9, 10 and 20
// in finals (1), preliminaries (2) and a third phase code (3).
ChampionshipDb small_championship() {
    // The tests count on the row numbers this leaves: three rows in register and seven each in
    // phase and result. The next row added is therefore register row 4, phase row 8 or result row
    // 8, as the expected messages say.
    ChampionshipDb db;
    db.championship("Campionato Galego", "SANTA CRUZ")
        .club("LUG", "Club Natación Lugo")
        .club("VIG", "Real Club Náutico de Vigo")
        .registration(1, "111", "Núñez", "María José", "F", "LUG", 2008)
        .registration(2, "222", "Viñas", "Łukasz", "M", "VIG", 2007)
        .registration(3, "333", "Otero", "Ana", "F", "LUG", 2009);
    // Event number 5 stands here twice, in phases 1 and 2, so that choosing by number and choosing
    // by phase can be told apart.
    const struct {
        const char* gender;
        const char* code;
        int phase, order;
    } events[] = {{"F", "100L", 1, 1}, {"M", "200E", 2, 2}, {"F", "50M", 1, 5},
                  {"F", "50M", 2, 5},  {"M", "400S", 3, 9}, {"F", "100B", 1, 10},
                  {"X", "200L", 2, 20}};
    for (const auto& e : events) {
        const fixture::Event event{.gendercode = e.gender,
                                   .eventcode = e.code,
                                   .phasecode = e.phase,
                                   .phaseorder = e.phase,
                                   .sessionorder = e.order};
        // Every swim is registration 1 in unit 1, lane 4, so a test that adds a row with other
        // values can recognise its card.
        db.event(event).swim(event, 1, 1, 4);
    }
    return db;
}

// Tests of what is read use collect(), which stops before any PDF is made; tests of messages use
// failure(), which runs the whole report. Each test object has its own temporary folder.
class CollectionTest : public ::testing::Test {
  protected:
    // Every database goes to the same path, so it has to be read before the next one is written;
    // collect() and failure() do both in one call.
    std::filesystem::path write(const ChampionshipDb& db) {
        const std::filesystem::path path = folder_ / "championship.mdb";
        db.write(path);
        return path;
    }
    // The defaults select everything: events 0 to 999 and phase index 0, which stands for all
    // phases. The order is by lane, so tests that compare events in sequence ask for by_event.
    Collection collect(const ChampionshipDb& db, int from = 0, int to = 999, int phase = 0,
                       SortOrder order = SortOrder::by_lane) {
        // Choices is filled by position here, so its fields must keep the order from, to, phase,
        // sort order.
        return referee_tokens_.collect(write(db).string(),
                                       Choices{from, to, phase_from_index(phase).value(), order});
    }
    // The message the generation ends with; nothing may have been written.
    std::string failure(const ChampionshipDb& db) {
        const std::filesystem::path pdf = folder_ / "tokens.pdf";
        try {
            // Only GenerationError counts as the expected end; another exception leaves this
            // helper and fails the test.
            referee_tokens_.report(write(db).string(), pdf.string(), Choices{.to_event = 999});
        } catch (const GenerationError& error) {
            EXPECT_FALSE(std::filesystem::exists(pdf));
            return error.what();
        }
        // FAIL() returns without a value and cannot stand in a function that returns a string, so
        // the failure is recorded and an empty message goes back, in which no expected part is
        // found.
        ADD_FAILURE() << "the generation went through";
        return {};
    }
    // Gives each token as event number and phase code, such as "5/2", in the order of the
    // collection, so one comparison checks both the choice and the order.
    static std::vector<std::string> events_of(const Collection& collection) {
        std::vector<std::string> names;
        for (const Token& token : collection.tokens) {
            names.push_back(std::to_string(token.event->order) + "/" +
                            std::to_string(token.event->phase_id));
        }
        return names;
    }

    // The configuration and the reader are handed to RefereeTokens when it is built, so they must
    // be declared before it.
    test::TempFolder folder_;
    Config config_{test::built_program_folder().string()};
    MdbToolsReader reader_;
    RefereeTokens referee_tokens_{config_, reader_};
};

TEST_F(CollectionTest, SelectsTheChosenEventsAndPhase) {
    const ChampionshipDb db = small_championship();
    const struct {
        int from, to, phase;
        std::vector<std::string> events;
    } cases[] = {
        {0, 999, 0, {"1/1", "2/2", "5/1", "5/2", "9/3", "10/1", "20/2"}},
        {0, 999, 1, {"1/1", "5/1", "10/1"}},
        {0, 999, 2, {"2/2", "5/2", "20/2"}},
        {5, 5, 0, {"5/1", "5/2"}},  // bounds included, every phase of the event
        {9, 9, 0, {"9/3"}},         // 9 only: event numbers compare as numbers
        {2, 10, 1, {"5/1", "10/1"}},
        {6, 5, 0, {}},  // from above to: nothing
        {21, 999, 0, {}},
    };
    // In the case 2 to 10 with phase 1, the range takes events 2, 5, 5, 9 and 10, and the phase
    // then drops 2/2, 5/2 and 9/3. Compared as text, "10" would come before "2" and the range
    // would be empty.
    for (const auto& c : cases) {
        EXPECT_EQ(events_of(collect(db, c.from, c.to, c.phase, SortOrder::by_event)), c.events)
            << c.from << "-" << c.to << " phase " << c.phase;
    }
}

TEST_F(CollectionTest, JoinsTokensToTheirSwimmerClubAndEvent) {
    ChampionshipDb db = small_championship();
    // Registration 2 in unit 3, lane 0 of the event that already has registration 1 in unit 1,
    // lane 4.
    db.result("M", "200E", "ABS", 2, 2, 3, 0);
    const Collection collection = collect(db, 2, 2);
    ASSERT_EQ(collection.tokens.size(), 2u);
    // Sorting by lane puts this card first although its row is the later one and its unit the
    // higher; lane 0 is a lane like the others.
    const Token& lane0 = collection.tokens[0];
    EXPECT_EQ(lane0.lane, 0);
    EXPECT_EQ(lane0.unit, 3);
    EXPECT_EQ(lane0.person->full_name(), "Viñas, Łukasz");
    EXPECT_EQ(lane0.person->club.short_desc.text_form(), "Real Club Náutico de Vigo");
    EXPECT_EQ(lane0.event->event_desc(), "2.- 200m BACKSTSTROKE MAS ABS");
    EXPECT_EQ(collection.tokens[1].person->surname, "Núñez");
    EXPECT_EQ(collection.header.description.text_form(), "Campionato Galego");
}

TEST_F(CollectionTest, LaterRowsReplaceEarlierOnesWithTheSameKey) {
    ChampionshipDb db = small_championship();
    // Each of the three rows repeats a key already present: the one championship, registration 1,
    // and event F.100L.ABS.1.
    db.championship("Second title", "LUGO");
    db.registration(1, "999", "Later", "Swimmer", "F", "VIG", 2001);
    db.phase("F", "100L", "ABS", 1, 7, 30, "15/06/2018");
    // The later phase row moves the event from number 1 to 30. The result row names the event by
    // its key and not by its number, so its single card is now found under 30.
    const Collection collection = collect(db, 30, 30);
    EXPECT_EQ(collection.header.description.text_form(), "Second title");
    EXPECT_EQ(collection.header.venue.text_form(), "LUGO");
    ASSERT_EQ(collection.tokens.size(), 1u);
    EXPECT_EQ(collection.tokens[0].person->surname, "Later");
    EXPECT_EQ(collection.tokens[0].person->club.club_id.text_form(), "VIG");
    EXPECT_EQ(collection.tokens[0].event->phase_order, 7);
    EXPECT_EQ(collection.tokens[0].event->date, "15/06/2018");
}

// The column's type, not the look of its text, tells how startdate is read: a Date/Time
// value gives its day, month and full year, whatever the century; a text is read by
// character position as it stands, even one that looks like mdb-sql's month-first form.
TEST_F(CollectionTest, StartDateIsReadByTheColumnsType) {
    // The cell holds either a date or a text, so the same loop can fill both kinds of column.
    struct DateCase {
        fixture::Cell startdate;
        int day;
        const char* month;
        const char* year;
    };
    // Day and month differ in the first case, so reading 4 March month first would show as 3
    // April. The years 1968 and 2070 cannot be told from their last two digits alone.
    const std::vector<DateCase> datetime_cases = {
        {fixture::Date{2017, 3, 4}, 4, "march", "2017"},
        {fixture::Date{1968, 12, 31, 23, 59, 59}, 31, "december", "1968"},
        {fixture::Date{2070, 1, 2, 10, 30, 0}, 2, "january", "2070"},
    };
    // Read by position, the first two characters are the day and the fourth and fifth the month,
    // so "03/04/17 00:00:00" is 3 April. The year keeps the digits it was written with, "17" or
    // "2017".
    const std::vector<DateCase> text_cases = {
        {"04/03/17 10:30:00", 4, "march", "17"},
        {"03/04/17 00:00:00", 3, "april", "17"},
        {"04/03/2017", 4, "march", "2017"},
    };
    // A column has one type for the whole table, so the two kinds of startdate need a database
    // each.
    for (const bool datetime : {true, false}) {
        const auto& cases = datetime ? datetime_cases : text_cases;
        ChampionshipDb dated;
        dated.championship("C", "V").club("LUG", "L");
        // Left alone, the column is a text column, which is what the second round needs.
        if (datetime) {
            dated.schema("phase").set_type("startdate", ColumnType::datetime());
        }
        for (std::size_t k = 0; k < cases.size(); ++k) {
            // The same number serves as event number and registration, and the category carries k.
            // Without its own category each event would replace the one before, as they share the
            // rest of the key.
            const int order = static_cast<int>(k) + 1;
            const fixture::Event event{.categorycode = "C" + std::to_string(k),
                                       .sessionorder = order,
                                       .startdate = cases[k].startdate};
            dated
                .swimmer({.registerid = order,
                          .license = "1",
                          .familyname = "A",
                          .givenname = "B",
                          .yearofbirth = 2000})
                .event(event)
                .swim(event, order, 1, 1);
        }
        // By event: the tokens in the order of the cases.
        const Collection collection = collect(dated, 0, 999, 0, SortOrder::by_event);
        // Stops the test on a wrong count, since the loop below indexes the tokens by case.
        ASSERT_EQ(collection.tokens.size(), cases.size());
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const Event& event = *collection.tokens[k].event;
            SCOPED_TRACE((datetime ? "Date/Time " : "text ") + event.date);
            EXPECT_EQ(event.day(), cases[k].day);
            EXPECT_EQ(event.month_text(), cases[k].month);
            EXPECT_EQ(event.year(), cases[k].year);
        }
    }
}

// Through ADO a date/time column arrives as a date; a text is a text column's, read by
// character position as it stands, even when it looks like mdb-sql's month-first form.
TEST(CollectionFromAdo, AStartDateTextIsReadAsItStands) {
    ChampionshipDb db;
    db.championship("C", "V")
        .club("LUG", "L")
        .registration(1, "1", "A", "B", "F", "LUG", 2000)
        .phase("F", "100L", "ABS", 1, 1, 1, "03/04/17 00:00:00")
        .result("F", "100L", "ABS", 1, 1, 1, 1);
    Config config(test::built_program_folder().string());
    // The rows come from memory in the form ADO would deliver them, so this path is tested without
    // a database file; the "meet.mdb" passed below is never written.
    AdoReader reader(std::make_unique<test::RowsInMemory>(fixture::ado_tables(db)));
    // The RefereeTokens is a temporary that ends with this statement, so the collection's tokens
    // must not point into it.
    const Collection collection =
        RefereeTokens(config, reader).collect("meet.mdb", Choices{.to_event = 999});
    ASSERT_EQ(collection.tokens.size(), 1u);
    const Event& event = *collection.tokens[0].event;
    EXPECT_EQ(event.date, "03/04/17 00:00:00");
    // The text looks like 4 March written month first, but by position it is day 3 of month 4.
    EXPECT_EQ(event.day(), 3);
    EXPECT_EQ(event.month_text(), "april");
}

// A big result table gives every card in its row's place and names the rows left out in
// their order. The rows switch between two events and an event that is missing, so that
// each row must find its own event even where it follows a row of another.
TEST(CollectionFromAdo, ABigResultTableGivesItsCardsAndFaultsInRowOrder) {
    ChampionshipDb db;
    db.championship("C", "V").club("LUG", "L").registration(1, "1", "A", "B", "F", "LUG", 2000);
    // The two events differ in gender and code and are numbered 1 and 2, so by event all cards of
    // the first come before those of the second.
    const fixture::Event first{.gendercode = "F", .eventcode = "100L", .sessionorder = 1};
    const fixture::Event second{.gendercode = "M", .eventcode = "200E", .sessionorder = 2};
    db.event(first).event(second);
    // Of these rows 30 are multiples of 997 and 20 of 1499, with none in both, so 50 rows are left
    // out among 29950 good ones.
    constexpr int kRows = 30000;
    std::vector<std::string> expected_rows;    // left out, in their order
    std::vector<std::string> expected_later;   // unplaced, named after the cards' rows
    std::vector<std::int64_t> expected_lanes;  // the printed cards of the second event
    for (int row = 1; row <= kRows; ++row) {
        // The order of the tests matters: row 2991 is a multiple of both 997 and 3 and must count
        // as a fault, not as a card. Adding 5000 gives every such row its own unknown
        // registration; row 997 names 5997.
        if (row % 997 == 0) {
            // Its card sorts after every card of the first event, in row order.
            db.result("M", "200E", "ABS", 1, 5000 + row, 9, 1);
            expected_rows.push_back(
                fmt::format("result row {}: registration {} is not in register", row, 5000 + row));
        } else if (row % 1499 == 0) {
            // No phase row has code 7, so this card has no event to be placed by.
            db.result("F", "100L", "ABS", 7, 1, 1, 1);
            expected_later.push_back(
                fmt::format("result row {}: event F.100L.ABS.7 is not in phase", row));
        } else if (row % 3 == 0) {
            // The lane carries the row number into the token, which lets the checks below see
            // which row a card came from.
            db.result("M", "200E", "ABS", 1, 1, 1, row);
            expected_lanes.push_back(row);
        } else {
            db.result("F", "100L", "ABS", 1, 1, 1, row);
        }
    }
    // The expected list is in two runs, not in plain row order: first the rows with an unknown
    // registration, 997 to 29910, then those with an unknown event, 1499 to 29980.
    expected_rows.insert(expected_rows.end(), expected_later.begin(), expected_later.end());
    Config config(test::built_program_folder().string());
    AdoReader reader(std::make_unique<test::RowsInMemory>(fixture::ado_tables(db)));
    LeftOut left_out;
    // With a LeftOut passed in, rows that cannot be used are named there and the good cards still
    // come back, whereas the report in failure() ends at such a row.
    const Collection collection =
        RefereeTokens(config, reader)
            .collect("meet.mdb", Choices{.to_event = 999, .sort_order = SortOrder::by_event},
                     &left_out);
    EXPECT_EQ(left_out.rows, expected_rows);
    // Every faulty row here costs exactly one card, so the two counts agree.
    EXPECT_EQ(left_out.cards, expected_rows.size());
    std::vector<std::int64_t> lanes;
    // Lanes equal row numbers and start at 1, so 0 lies below the first card.
    std::int64_t previous = 0;
    for (const Token& token : collection.tokens) {
        if (token.event->order == 2) {
            lanes.push_back(token.lane);
        } else {
            // Rising lanes mean rising rows. The second event is compared with its full list after
            // the loop.
            EXPECT_GT(token.lane, previous) << "the first event's cards keep their rows' order";
            previous = token.lane;
        }
    }
    EXPECT_EQ(lanes, expected_lanes);
}

// A row counts only through a card it takes: each spoilt row here has one.
TEST_F(CollectionTest, RowsThatCannotBeUsedEndTheGenerationNamingTableRowAndValue) {
    // Each case changes a fresh small championship through a function without captures. The parts
    // of the message are looked for one by one, so the wording between them may change.
    const struct {
        const char* name;
        void (*spoil)(ChampionshipDb&);
        std::vector<std::string> message_parts;
    } cases[] = {
        {"club code in another letter case",
         [](ChampionshipDb& db) {
             // The club is stored as "LUG", and codes are compared letter for letter, so "lug"
             // finds nothing. The result row below makes a card depend on this swimmer.
             db.registration(4, "444", "Pazos", "Xián", "M", "lug", 2006);
             db.result("F", "100L", "ABS", 1, 4, 2, 6);
         },
         {"register row 4", "registerid 4", "club \"lug\" is not in clubdesc"}},
        {"unknown registration",
         [](ChampionshipDb& db) { db.result("F", "100L", "ABS", 1, 1234, 1, 1); },
         {"result row 8", "registration 1234 is not in register"}},
        {"unknown event code",
         [](ChampionshipDb& db) { db.result("F", "100L", "ABS", 2, 1, 1, 1); },
         {"result row 8", "event F.100L.ABS.2 is not in phase"}},
        {"lane that is not a number",
         [](ChampionshipDb& db) {
             // The column must become text before it can hold "abc". The seven earlier lanes are
             // then text as well and still read as numbers, since only row 8 is named.
             db.schema("result").set_type("lane", ColumnType::text(10));
             db.result("F", "100L", "ABS", 1, 1, 1, "abc");
         },
         {"result row 8", "lane \"abc\" is not a whole number"}},
        {"empty lane",
         [](ChampionshipDb& db) { db.result("F", "100L", "ABS", 1, 1, 1, std::nullopt); },
         {"result row 8", "lane", "whole number"}},
        {"phase code that is not a number",
         [](ChampionshipDb& db) {
             // Both tables need the text type so that the result row can name the phase "F1" and
             // so take a card from the faulty row. The message then names the phase row, not the
             // result row.
             db.schema("phase").set_type("phasecode", ColumnType::text(5));
             db.schema("result").set_type("phasecode", ColumnType::text(5));
             db.phase("F", "800L", "ABS", "F1", 1, 40, "");
             db.result("F", "800L", "ABS", "F1", 1, 1, 1);
         },
         {"phase row 8", "phasecode \"F1\" is not a whole number"}},
        {"event code without style letter",
         [](ChampionshipDb& db) {
             // The distance is readable, but X is not a letter for a style. As a gender X is
             // valid, as event 20 of the small championship shows.
             db.phase("M", "100X", "ABS", 1, 1, 3, "04/03/2017");
             db.result("M", "100X", "ABS", 1, 2, 1, 1);
         },
         {"phase row 8", "event M.100X.ABS.1", "\"100X\"", "style letter"}},
        {"month 13",
         [](ChampionshipDb& db) {
             // By character position this is day 4 of month 13; the text is not tried again month
             // first.
             db.phase("M", "100L", "ABS", 1, 1, 3, "04/13/2017");
             db.result("M", "100L", "ABS", 1, 2, 1, 1);
         },
         {"phase row 8", "\"04/13/2017\"", "month 13"}},
        {"family name holding a bar",
         [](ChampionshipDb& db) {
             // The bar also separates the values in what mdb-sql prints, so this name splits in
             // two and the row arrives with eight values instead of seven.
             db.registration(5, "555", "Souto | Rey", "Iria", "F", "LUG", 2005);
             db.result("F", "100L", "ABS", 1, 5, 2, 6);
         },
         {"register row 4", "8 values where 7 are read", "\"|\""}},
    };
    // Starting again from the small championship each time keeps the row numbers in the messages
    // the same for every case.
    for (const auto& c : cases) {
        ChampionshipDb db = small_championship();
        c.spoil(db);
        const std::string message = failure(db);
        for (const std::string& part : c.message_parts) {
            EXPECT_THAT(message, HasSubstr(part)) << c.name;
        }
    }
}

// Nor does a row whose cards are all outside the selection: no card is lost for it.
TEST_F(CollectionTest, ARowThatTakesNoSelectedCardDoesNotEndTheGeneration) {
    ChampionshipDb db = small_championship();
    // The unknown club matters only through the second result row below, which is in event 30 like
    // the first.
    db.registration(4, "444", "Pazos", "Xián", "M", "lug", 2006);
    db.phase("M", "100X", "ABS", 1, 1, 30, "04/03/2017");
    db.result("M", "100X", "ABS", 1, 2, 1, 1);
    db.result("M", "100X", "ABS", 1, 4, 1, 2);
    // Event 30 lies outside 0 to 29, so the same seven cards come back as from the unspoilt
    // championship.
    EXPECT_EQ(collect(db, 0, 29).tokens.size(), collect(small_championship()).tokens.size());
    // With event 30 selected the very same rows do end the generation, which shows that the
    // selection made the difference above.
    EXPECT_THAT(failure(db), HasSubstr("phase row 8"));
}

TEST_F(CollectionTest, AnEmptyChampionshipTableEndsTheGenerationOnlyWhenCardsArePrinted) {
    // The club, swimmer, event and result are all in order, so the missing title is the only thing
    // that can be reported.
    ChampionshipDb no_title;
    no_title.club("LUG", "L").registration(1, "1", "A", "B", "F", "LUG", 2000);
    no_title.phase("F", "100L", "ABS", 1, 1, 1, "").result("F", "100L", "ABS", 1, 1, 1, 1);
    EXPECT_THAT(failure(no_title), HasSubstr("championship"));
    // Events 50 to 60 do not exist here; with no card to carry the title its absence raises no
    // error.
    EXPECT_TRUE(collect(no_title, 50, 60).tokens.empty());
}

TEST_F(CollectionTest, AMissingTableOrColumnEndsTheGenerationWithWhatMdbSqlSaid) {
    ChampionshipDb missing_table = small_championship();
    // The table is left out of the file altogether, so the query itself fails; unlike a faulty
    // row, this does not depend on which cards are selected.
    missing_table.schema("clubdesc").omit();
    const std::string table_message = failure(missing_table);
    EXPECT_THAT(table_message, HasSubstr("clubdesc"));
    // The message also names the database file, so the user can tell which one lacks the table.
    EXPECT_THAT(table_message, HasSubstr("championship.mdb"));

    ChampionshipDb missing_column = small_championship();
    missing_column.schema("result").drop("lane");
    const std::string column_message = failure(missing_column);
    EXPECT_THAT(column_message, HasSubstr("result"));
    EXPECT_THAT(column_message, HasSubstr("lane"));
}

// The face is read while the championship is; what is wrong with it still ends the
// generation only once the championship has been read, naming the font file, and what is
// wrong with the championship is said before it.
TEST_F(CollectionTest, AMissingFontEndsTheGenerationAfterTheChampionshipAndKeepsTheEarlierFile) {
    // An empty folder serves as program folder, so the database reads normally and only the font
    // is missing.
    const test::TempFolder program;  // a program folder without the font
    Config without_font{program.path().string()};
    RefereeTokens referee_tokens(without_font, reader_);
    const std::filesystem::path pdf = folder_ / "tokens.pdf";
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the first report runs.
    std::ofstream(pdf) << "earlier";
    // failure() cannot be used here: it reports through the fixture's own program folder, which
    // has the font, and requires that no PDF exists, while this test puts one there.
    const auto message_of = [&](const std::string& database) -> std::string {
        try {
            referee_tokens.report(database, pdf.string(), Choices{.to_event = 999});
        } catch (const GenerationError& error) {
            return error.what();
        }
        ADD_FAILURE() << "the generation went through";
        return {};
    };
    // The database is complete, so the message can only be about the font.
    EXPECT_THAT(message_of(write(small_championship()).string()),
                HasSubstr("OpenSans-Regular.ttf"));

    // Now both the font and a table are missing, and the message must be about the table alone.
    ChampionshipDb missing_table = small_championship();
    missing_table.schema("clubdesc").omit();
    const std::string table_message = message_of(write(missing_table).string());
    EXPECT_THAT(table_message, HasSubstr("clubdesc"));
    EXPECT_THAT(table_message, ::testing::Not(HasSubstr("OpenSans")));

    // Read after both failed runs: neither may have emptied or replaced the file that stood there.
    std::ifstream earlier(pdf);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier");
}

}  // namespace
}  // namespace tebrio
