/*
 * Writes small championship databases to .mdb files and reads them back with mdbtools, so a
 * separate tool judges what was written. ChampionshipDbTest fills db_ before each test; a test may
 * then change schemas or add rows, and written() turns the database into a file and returns its
 * path. From there selected() runs a statement through mdb-sql and parses the printed table, while
 * the export and schema helpers give column types and keep nulls apart from texts.
 */
#include "support/championship_db.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "specific_classes/database/statements.h"
#include "support/mdb_tools.h"
#include "support/temp_folder.h"

namespace tebrio::fixture {
namespace {

using test::ExportedRow;
using test::SchemaColumn;
using Lines = std::vector<std::vector<std::string>>;

// Strips the spaces that pad a printed cell. A cell of nothing but spaces gives an empty string,
// because find_first_not_of then returns npos and substr must not be called with it.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The cells of mdb-sql's table lines, header line first.
Lines table_lines(const std::string& out) {
    Lines lines;
    std::string::size_type start = 0;
    while (start < out.size()) {
        auto end = out.find('\n', start);
        // A last line without a newline runs to the end of the output; start then becomes size() +
        // 1, which still ends the loop.
        end = end == std::string::npos ? out.size() : end;
        const std::string line = out.substr(start, end - start);
        start = end + 1;
        // Output that is not part of the table's rows, such as its borders, does not begin with a
        // bar and is passed over.
        if (!line.starts_with("|")) {
            continue;
        }
        std::vector<std::string> cells;
        // Starts past the opening bar and reads up to the next one. For "|1|LUG|" the bars found
        // are at 2 and 6, giving "1" and "LUG", and from ends at 7, the line's size. The closing
        // bar is what lets the loop stop there without adding an empty cell.
        for (auto from = 1u; from < line.size();) {
            const auto bar = line.find('|', from);
            cells.push_back(trimmed(line.substr(from, bar - from)));
            from = bar + 1;
        }
        lines.push_back(std::move(cells));
    }
    return lines;
}

// Each test gets a fresh fixture object, so schema changes and extra rows made in one test do not
// reach another.
class ChampionshipDbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The first licence is given as text and the second as a number; the column is text, so
        // both must read back as plain digits. Accents and the Polish letter check that names
        // survive the way through the file's text encoding.
        db_.championship("Campionato Galego de Inverno", "SANTIAGO DE COMPOSTELA")
            .club("LUG", "Club Natación Lugo")
            .club("VIG", "Real Club Náutico de Vigo")
            .registration(1, "123456", "Núñez", "María José", "F", "LUG", 2008)
            .registration(2, 654321, "Kowalski", "Łukasz", "M", "VIG", 2007)
            .phase("F", "100L", "ABS", 1, 1, 9, "03/04/2017")
            .phase("M", "1500L", "JUN", 2, 2, 10, "04/04/2017")
            .result("F", "100L", "ABS", 1, 1, 2, 4)
            .result("M", "1500L", "JUN", 2, 2, 1, 8);
    }

    // Numbers the files from meet1.mdb, so a test can write more than one database without
    // overwriting the first.
    std::filesystem::path written(const ChampionshipDb& db) {
        const auto path = folder_ / ("meet" + std::to_string(++files_) + ".mdb");
        db.write(path);
        return path;
    }

    // Uses EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that
    // returns a value. After a failed command the lines are still parsed and returned, so the
    // caller's comparison is reported as well.
    Lines selected(const std::filesystem::path& path, const std::string& statement) {
        const test::CommandResult result = test::mdb_sql(path, statement);
        EXPECT_TRUE(result.succeeded()) << result.err;
        return table_lines(result.out);
    }

    ChampionshipDb db_;
    test::TempFolder folder_;
    int files_ = 0;
};

// Runs the program's own statement constants, so a renamed table or column in the fixture shows up
// here. The header line fixes the column order of each statement and the rows must come in the
// order they were added; numbers are compared as the text mdb-sql prints.
TEST_F(ChampionshipDbTest, AnswersTheProgramsFiveStatements) {
    const auto path = written(db_);
    EXPECT_EQ(selected(path, statements::kChampionship),
              (Lines{{"champdesc", "location"},
                     {"Campionato Galego de Inverno", "SANTIAGO DE COMPOSTELA"}}));
    EXPECT_EQ(selected(path, statements::kClubdesc), (Lines{{"clubcode", "mediumdesc"},
                                                            {"LUG", "Club Natación Lugo"},
                                                            {"VIG", "Real Club Náutico de Vigo"}}));
    EXPECT_EQ(selected(path, statements::kRegister),
              (Lines{{"registerid", "license", "familyname", "givenname", "gender", "clubcode",
                      "yearofbirth"},
                     {"1", "123456", "Núñez", "María José", "F", "LUG", "2008"},
                     {"2", "654321", "Kowalski", "Łukasz", "M", "VIG", "2007"}}));
    EXPECT_EQ(selected(path, statements::kPhase),
              (Lines{{"gendercode", "eventcode", "categorycode", "phasecode", "phaseorder",
                      "sessionorder", "startdate"},
                     {"F", "100L", "ABS", "1", "1", "9", "03/04/2017"},
                     {"M", "1500L", "JUN", "2", "2", "10", "04/04/2017"}}));
    EXPECT_EQ(selected(path, statements::kResult),
              (Lines{{"gendercode", "eventcode", "categorycode", "phasecode", "registerid",
                      "unitcode", "lane"},
                     {"F", "100L", "ABS", "1", "1", "2", "4"},
                     {"M", "1500L", "JUN", "2", "2", "1", "8"}}));
}

TEST_F(ChampionshipDbTest, GivesTheColumnsTypesLikeThoseOfMeetFiles) {
    // The table list must hold the five tables in this order and nothing else, so the catalogue
    // must not show up as a table of the user's.
    const auto path = written(db_);
    EXPECT_EQ(
        test::mdb_table_names(path),
        (std::vector<std::string>{"championship", "clubdesc", "register", "phase", "result"}));
    // registerid is a 32 bit Long Integer here and in result, while codes, orders and the year are
    // 16 bit Integers. The number after Text is the column's limit in characters.
    EXPECT_EQ(test::mdb_schema_columns(path, "register"),
              (std::vector<SchemaColumn>{{"registerid", "Long Integer"},
                                         {"license", "Text (20)"},
                                         {"familyname", "Text (50)"},
                                         {"givenname", "Text (50)"},
                                         {"gender", "Text (1)"},
                                         {"clubcode", "Text (10)"},
                                         {"yearofbirth", "Integer"}}));
    EXPECT_EQ(test::mdb_schema_columns(path, "phase"),
              (std::vector<SchemaColumn>{{"gendercode", "Text (1)"},
                                         {"eventcode", "Text (10)"},
                                         {"categorycode", "Text (10)"},
                                         {"phasecode", "Integer"},
                                         {"phaseorder", "Integer"},
                                         {"sessionorder", "Integer"},
                                         {"startdate", "Text (20)"}}));
    EXPECT_EQ(test::mdb_schema_columns(path, "result"),
              (std::vector<SchemaColumn>{{"gendercode", "Text (1)"},
                                         {"eventcode", "Text (10)"},
                                         {"categorycode", "Text (10)"},
                                         {"phasecode", "Integer"},
                                         {"registerid", "Long Integer"},
                                         {"unitcode", "Integer"},
                                         {"lane", "Integer"}}));
}

TEST_F(ChampionshipDbTest, RetypedColumnsTakeOtherKindsOfValue) {
    // Starts from an empty database instead of db_, whose phase rows already hold startdate as
    // text.
    ChampionshipDb db;
    db.schema("result").set_type("lane", ColumnType::text(10));
    db.schema("phase").set_type("startdate", ColumnType::datetime());
    // With lane as text, both a text and a number are accepted, and the number 5 reads back as
    // "5".
    db.result("F", "100L", "ABS", 1, 1, 3, "abc").result("F", "100L", "ABS", 1, 1, 4, 5);
    // The date is 4 March 2017 at 17:30. mdb-sql prints it month first with a two-digit year, as
    // "03/04/17 17:30:00", unlike the export used in a later test, which prints the year first.
    db.phase("F", "100L", "ABS", 1, 1, 11, Date{2017, 3, 4, 17, 30, 0});
    // A null date must not stop the row from being written; mdb-sql shows it as an empty cell.
    db.phase("F", "400L", "ABS", 1, 1, 12, std::nullopt);
    const auto path = written(db);
    EXPECT_EQ(test::mdb_schema_columns(path, "result").back(), (SchemaColumn{"lane", "Text (10)"}));
    EXPECT_EQ(test::mdb_schema_columns(path, "phase").back(),
              (SchemaColumn{"startdate", "DateTime"}));
    EXPECT_EQ(test::mdb_export_table(path, "result").rows,
              (std::vector<ExportedRow>{{"F", "100L", "ABS", "1", "1", "3", "abc"},
                                        {"F", "100L", "ABS", "1", "1", "4", "5"}}));
    EXPECT_EQ(selected(path, statements::kPhase),
              (Lines{{"gendercode", "eventcode", "categorycode", "phasecode", "phaseorder",
                      "sessionorder", "startdate"},
                     {"F", "100L", "ABS", "1", "1", "11", "03/04/17 17:30:00"},
                     {"F", "400L", "ABS", "1", "1", "12", ""}}));
}

TEST_F(ChampionshipDbTest, TakesANullInEveryColumn) {
    const auto n = std::nullopt;
    // These rows follow the ones from SetUp, so each table's last row is the one made of nulls.
    db_.championship(n, n).club(n, n).registration(n, n, n, n, n, n, n);
    db_.phase(n, n, n, n, n, n, n).result(n, n, n, n, n, n, n);
    const auto path = written(db_);
    for (const char* table : {"championship", "clubdesc", "register", "phase", "result"}) {
        const auto rows = test::mdb_export_table(path, table).rows;
        // Fatal, since calling back() on an empty vector is undefined.
        ASSERT_FALSE(rows.empty());
        // An ExportedRow built from a size alone holds that many empty optionals, so this checks
        // that each cell is null whatever the table's width.
        EXPECT_EQ(rows.back(), ExportedRow(rows.back().size())) << table;
    }
}

TEST_F(ChampionshipDbTest, LeavesOutTablesAndColumnsOnRequest) {
    // The rows from SetUp are already in place: omitting a table drops its rows too, and dropping
    // lane shortens the result rows from seven cells to six.
    db_.schema("clubdesc").omit();
    db_.schema("result").drop("lane");
    const auto path = written(db_);
    EXPECT_EQ(test::mdb_table_names(path),
              (std::vector<std::string>{"championship", "register", "phase", "result"}));
    EXPECT_EQ(test::mdb_export_table(path, "result").rows.front(),
              (ExportedRow{"F", "100L", "ABS", "1", "1", "2"}));
    // Calls mdb_sql directly, because selected() would expect the statement to succeed. The error
    // text must name what is absent.
    EXPECT_NE(test::mdb_sql(path, statements::kResult).err.find("lane"), std::string::npos);
    EXPECT_NE(test::mdb_sql(path, statements::kClubdesc).err.find("clubdesc"), std::string::npos);
}

TEST_F(ChampionshipDbTest, AddsColumnsAndTablesThatTheProgramDoesNotRead) {
    auto& registrations = db_.schema("register");
    // Position 0 puts birthdate first and moves the others along by one, so position 6 for nation
    // then falls between gender and clubcode. Without a position notes goes last, and without a
    // value it is null. The values also reach rows added before the column.
    registrations.add_extra({"birthdate", ColumnType::datetime()}, Date{2008, 5, 1}, 0);
    registrations.add_extra({"nation", ColumnType::text(3)}, "ESP", 6);
    registrations.add_extra({"notes", ColumnType::memo()});
    registrations.rename_column("license", "LICENSE");
    // Extra tables are listed after the five of the championship.
    db_.other_tables().add_table("session", {{"sessionid", ColumnType::byte()}}).add_row({1});
    const auto path = written(db_);

    EXPECT_EQ(test::mdb_table_names(path),
              (std::vector<std::string>{"championship", "clubdesc", "register", "phase", "result",
                                        "session"}));
    const test::ExportedTable exported = test::mdb_export_table(path, "register");
    EXPECT_EQ(exported.columns, (std::vector<std::string>{
                                    "birthdate", "registerid", "LICENSE", "familyname", "givenname",
                                    "gender", "nation", "clubcode", "yearofbirth", "notes"}));
    EXPECT_EQ(exported.rows.front(),
              (ExportedRow{"2008-05-01 00:00:00", "1", "123456", "Núñez", "María José", "F", "ESP",
                           "LUG", "2008", std::nullopt}));
    // mdbtools looks names up without regard to case, so the program's statement still runs.
    EXPECT_EQ(selected(path, statements::kRegister).at(1),
              (std::vector<std::string>{"1", "123456", "Núñez", "María José", "F", "LUG", "2008"}));
    EXPECT_EQ(test::mdb_export_table(path, "session").rows, (std::vector<ExportedRow>{{"1"}}));
}

TEST_F(ChampionshipDbTest, ReportsWhatItCannotBuild) {
    // An unknown table or column name throws at once, so a misspelt name in a test cannot pass
    // unnoticed.
    EXPECT_THROW(db_.schema("clubs"), std::out_of_range);
    EXPECT_THROW(db_.schema("result").set_type("heat", ColumnType::integer()), std::out_of_range);
    db_.result("F", "100L", "ABS", 1, 1, 1, "abc");  // lane is still INTEGER
    // The misfit between value and column type is found when the file is written, not when the row
    // is added, which leaves room to retype a column after its rows are in.
    EXPECT_THROW(db_.write(folder_ / "bad.mdb"), std::invalid_argument);
}

}  // namespace
}  // namespace tebrio::fixture
