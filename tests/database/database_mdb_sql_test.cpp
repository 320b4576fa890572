// The "lin" back end: the real mdb-sql on files made by the fixture writer, and a stand-in
// mdb-sql only for what the real one cannot be made to do.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "database/scoped_test_state.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/database/statements.h"
#include "support/championship_db.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

namespace fs = std::filesystem;
using fixture::ChampionshipDb;
using fixture::ColumnType;
using fixture::Date;
using Texts = std::vector<std::vector<std::string>>;

// Turns rows into plain strings, so that a test can compare a whole table with a literal. A failed
// statement is recorded as a test failure and gives back an empty list, so a caller that indexes
// straight into the return value needs a statement that succeeded and found rows.
Texts texts_of(const SqlResult& result) {
    Texts texts;
    if (!result.ok()) {
        ADD_FAILURE() << "failed: " << result.failure().kind << " / " << result.failure().detail;
        return texts;
    }
    for (const Row& row : result.rows()) {
        std::vector<std::string>& cells = texts.emplace_back();
        for (const Value& value : row) {
            // A value of another kind fails the test without ending it, and its cell is still
            // added, so the cells after it keep their column positions.
            EXPECT_TRUE(value.is_text()) << "mdb-sql gives every value as a text";
            cells.push_back(value.text_form());
        }
    }
    return texts;
}

// Builds the exact standard output expected for a failed statement. The two blanks after each
// colon are part of the text and are compared byte for byte.
std::string both_lines(const std::string& kind, const std::string& sql) {
    return "Error no contemplado:  " + kind + "\nErro ao executar:  " + sql + "\n";
}

// One statement with the console captured: what it printed on standard output and error.
struct Captured {
    SqlResult result;
    std::string out;
    std::string err;
};

// Redirects descriptors 2 and 1 around a single exec_sql call. Both captures are local and end on
// return, so whatever GoogleTest prints for the caller's assertions stays out of the texts
// compared.
Captured run_captured(const MdbToolsReader& reader, const std::string& dbs_path,
                      const std::string& sql) {
    test::CapturedFd err(2);
    test::CapturedFd out(1);
    SqlResult result = reader.exec_sql(dbs_path, sql);
    std::string out_text = out.text();
    return {std::move(result), std::move(out_text), err.text()};
}

// GoogleTest builds a new fixture object for each test, so several tests can write a "meet.mdb"
// without meeting each other's file, and no reader is shared between them.
class MdbSqlBackEnd : public testing::Test {
  protected:
    SqlResult exec(const fs::path& file, const char* sql) {
        return dbs.exec_sql(file.string(), sql);
    }

    test::TempFolder folder;
    MdbToolsReader dbs;
};

TEST_F(MdbSqlBackEnd, EveryStatementGivesTheWrittenRowsInOrderAsTrimmedTexts) {
    ChampionshipDb db;
    // The rows go in out of key order (7, 3, 5) and come back in that same order, so a back end
    // that sorted them would fail. Blanks around a value are trimmed, while "000777" keeps its
    // zeros because it is text. "Ł" has no place in code page 1252, so these names also show that
    // text is not squeezed through it.
    db.championship("Campionato Galego de Inverno", "LUGO")
        .championship("  Trofeo Ñandú  ", "Vigo ")
        .club("LUG", "Club Natación Lugo")
        .club("VIG", "Viñas Club")
        .club("POL", "Łódź Swim")
        .registration(7, "123456", "Núñez", "María José", "F", "LUG", 2008)
        .registration(3, "654321", "Viñas", "Łukasz", "M", "POL", 2009)
        .registration(5, "000777", " Pérez ", "Ana", "F", "VIG", 2010)
        .phase("F", "100L", "ABS", 1, 1, 9, "03/04/2017")
        .phase("M", "200E", "JUN", 2, 2, 10, "")
        .result("M", "200E", "JUN", 2, 3, 1, 5)
        .result("F", "100L", "ABS", 1, 7, 2, 4)
        .result("F", "100L", "ABS", 1, 5, 2, 3);
    const fs::path file = folder / "meet.mdb";
    db.write(file);

    EXPECT_EQ(texts_of(exec(file, statements::kChampionship)),
              (Texts{{"Campionato Galego de Inverno", "LUGO"}, {"Trofeo Ñandú", "Vigo"}}));
    EXPECT_EQ(texts_of(exec(file, statements::kClubdesc)),
              (Texts{{"LUG", "Club Natación Lugo"}, {"VIG", "Viñas Club"}, {"POL", "Łódź Swim"}}));
    EXPECT_EQ(texts_of(exec(file, statements::kRegister)),
              (Texts{{"7", "123456", "Núñez", "María José", "F", "LUG", "2008"},
                     {"3", "654321", "Viñas", "Łukasz", "M", "POL", "2009"},
                     {"5", "000777", "Pérez", "Ana", "F", "VIG", "2010"}}));
    // mdbtools reports an empty text as null, printed as a blank cell.
    EXPECT_EQ(texts_of(exec(file, statements::kPhase)),
              (Texts{{"F", "100L", "ABS", "1", "1", "9", "03/04/2017"},
                     {"M", "200E", "JUN", "2", "2", "10", ""}}));
    EXPECT_EQ(texts_of(exec(file, statements::kResult)),
              (Texts{{"M", "200E", "JUN", "2", "3", "1", "5"},
                     {"F", "100L", "ABS", "1", "7", "2", "4"},
                     {"F", "100L", "ABS", "1", "5", "2", "3"}}));
}

// A table without rows is a success with an empty list. It must stay distinct from a run that
// printed no table at all, which is a failure.
TEST_F(MdbSqlBackEnd, EmptyTablesGiveNoRows) {
    const fs::path file = folder / "empty.mdb";
    ChampionshipDb().write(file);
    for (const char* sql : {statements::kChampionship, statements::kClubdesc, statements::kRegister,
                            statements::kPhase, statements::kResult}) {
        const SqlResult result = exec(file, sql);
        ASSERT_TRUE(result.ok()) << sql;
        EXPECT_TRUE(result.rows().empty()) << sql;
    }
}

struct FailureCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // writes the file, or not
    const char* sql;
    const char* said;  // part of what mdb-sql says on standard error
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case by its name;
// without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class MdbSqlFailure : public testing::TestWithParam<FailureCase> {};

// mdb-sql ends with status 0 for all of these; only the missing table tells them.
TEST_P(MdbSqlFailure, WritesBothLinesAndKeepsWhatMdbSqlSaid) {
    test::TempFolder folder;
    const fs::path file = folder / "meet.mdb";
    GetParam().make(file);
    MdbToolsReader dbs;

    // Captured because a failing statement writes to the console as well as returning its failure;
    // the checks below hold the two against each other.
    const Captured run = run_captured(dbs, file.string(), GetParam().sql);
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.failure().kind, "mdb-sql printed no table");
    EXPECT_EQ(run.out, both_lines("mdb-sql printed no table", GetParam().sql));
    EXPECT_NE(run.result.failure().detail.find(GetParam().said), std::string::npos)
        << run.result.failure().detail;
    EXPECT_EQ(run.err, run.result.failure().detail) << "reaches the console unchanged";
}

// The empty lambda of "missing_file" leaves the path without a file. The last lambda turns each
// case's name into the test's suffix, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MdbSqlFailure,
    testing::Values(FailureCase{"missing_file", [](const fs::path&) {}, statements::kChampionship,
                                "File not found"},
                    FailureCase{
                        "not_a_database",
                        [](const fs::path& file) { test::write_file(file, "no database\n"); },
                        statements::kClubdesc, "Unable to locate database"},
                    FailureCase{"missing_table",
                                [](const fs::path& file) {
                                    ChampionshipDb db;
                                    // The schema is changed before write(), so the file itself
                                    // lacks the table and the refusal comes from the real mdb-sql.
                                    db.schema("clubdesc").omit();
                                    db.write(file);
                                },
                                statements::kClubdesc, "clubdesc is not a table in this database"},
                    FailureCase{"missing_column",
                                [](const fs::path& file) {
                                    ChampionshipDb db;
                                    db.schema("register").drop("gender");
                                    db.registration(1, "1", "A", "B", "F", "LUG", 2000);
                                    db.write(file);
                                },
                                statements::kRegister, "Column gender not found"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(MdbSqlBackEnd, PathsWithBlanksOrALeadingDashNameTheFile) {
    ChampionshipDb db;
    db.championship("Campionato", "Lugo");
    // "-P" and "--help" would be options of mdb-sql, "-i x" one with its value.
    fs::create_directory(folder / "a folder");
    fs::create_directory(folder / "-dir");
    // The doubled blank in "meet  two.mdb" would be lost if the path went through a shell that
    // splits words.
    const std::vector<std::string> relative = {"-P", "--help", "-i x.mdb", "-dir/meet.mdb",
                                               "a folder/meet  two.mdb"};
    for (const std::string& name : relative) {
        db.write(folder / name);
    }
    // The files are written through absolute paths first. Only then does the working folder
    // change, so that exec can be given the bare relative names: an absolute path begins with "/"
    // and could not be mistaken for an option.
    const test::ScopedWorkingFolder in_folder(folder.path());
    for (const std::string& name : relative) {
        EXPECT_EQ(texts_of(exec(name, statements::kChampionship)), (Texts{{"Campionato", "Lugo"}}))
            << name;
    }
    EXPECT_EQ(texts_of(exec(folder / "a folder/meet  two.mdb", statements::kChampionship)),
              (Texts{{"Campionato", "Lugo"}}));
}

TEST_F(MdbSqlBackEnd, ABarOrALineFeedInAValueShiftsOrCutsItsRow) {
    ChampionshipDb db;
    // "A|B" prints as one cell more, giving three cells for two columns. "first\nsecond" leaves
    // only {"C2"}: the unclosed cell is dropped, and "second" is skipped because it does not begin
    // with a bar. "first\n|tail" also yields a row {"tail"}. Four records thus become five rows
    // and the statement still succeeds, so the number of cells is what shows a row was broken.
    db.club("C1", "A|B").club("C2", "first\nsecond").club("C3", "first\n|tail").club("C4", "end");
    const fs::path file = folder / "meet.mdb";
    db.write(file);
    EXPECT_EQ(texts_of(exec(file, statements::kClubdesc)),
              (Texts{{"C1", "A", "B"}, {"C2"}, {"C3"}, {"tail"}, {"C4", "end"}}));
}

// mdb-sql keeps two year digits of a Date/Time value, so 1968 and 2068 print alike; the
// column's type sends the dates through mdb-export, each with its full year and on its row
// however the texts beside it are quoted.
TEST_F(MdbSqlBackEnd, ADateTimeStartDateComesWithItsFullYearOnItsRow) {
    ChampionshipDb db;
    // Replaces the column's type, which decides whether full_year_dates_later has dates to
    // deliver; the next test keeps a text column and gets none.
    db.schema("phase").set_type("startdate", ColumnType::datetime());
    // The second and third rows hold a comma, a quote and a line feed in a text before the date.
    // Splitting the export at commas or lines would move the dates that follow onto the wrong
    // rows.
    db.phase("F", "100L", "ABS", 1, 1, 1, Date{2017, 3, 4})
        .phase("F", "200L", "A,\"B", 1, 1, 2, Date{1968, 12, 31, 23, 59, 59})
        .phase("F", "400L", "AB\nS", 1, 1, 3, std::nullopt)
        .phase("F", "800L", "ABS", 1, 1, 4, Date{2070, 1, 2, 10, 30, 0});
    const fs::path file = folder / "meet.mdb";
    db.write(file);
    const std::unique_ptr<PendingDates> lookup =
        dbs.full_year_dates_later(file.string(), {"phase", "startdate"});
    ASSERT_NE(lookup, nullptr);
    // There are three levels to check in order: a lookup object, an optional that is empty when
    // the column needs no lookup, and a result that may itself be a failure.
    const std::optional<SqlResult> dates = lookup->take();
    ASSERT_TRUE(dates.has_value());
    ASSERT_TRUE(dates->ok()) << dates->failure().kind << "\n" << dates->failure().detail;
    // The time of day is dropped, so 1968-12-31 23:59:59 gives "31/12/1968". The missing date
    // stays in the list as an empty Value, which keeps entry n on row n of the table.
    EXPECT_EQ(dates->rows(), (Rows{{"04/03/2017"}, {"31/12/1968"}, {Value()}, {"02/01/2070"}}));
}

TEST_F(MdbSqlBackEnd, ATextStartDateIsLeftToTheStatement) {
    ChampionshipDb db;
    db.phase("F", "100L", "ABS", 1, 1, 1, "04/03/17 10:30:00");
    const fs::path file = folder / "meet.mdb";
    db.write(file);
    const std::unique_ptr<PendingDates> lookup =
        dbs.full_year_dates_later(file.string(), {"phase", "startdate"});
    ASSERT_NE(lookup, nullptr);
    // An empty optional is not a failure: it tells the caller to use the dates the statement
    // itself returns.
    EXPECT_FALSE(lookup->take().has_value());
    // Column 6 is the start date, the last of the seven that kPhase selects. The text comes
    // through as stored, with its two-digit year and its time.
    EXPECT_EQ(texts_of(exec(file, statements::kPhase))[0][6], "04/03/17 10:30:00");
}

// Fifty thousand rows of more than 50 bytes each make megabytes of output, so this covers reading
// that goes on over many pieces. The row count and the two end rows would show a loss at either
// end.
TEST_F(MdbSqlBackEnd, ALargeTableComesBackWhole) {
    ChampionshipDb db;
    constexpr int kRows = 50000;
    for (int i = 0; i < kRows; ++i) {
        db.registration(i, std::to_string(100000 + i), "Núñez Fernández", "María José", "F", "LUG",
                        2000 + i % 20);
    }
    const fs::path file = folder / "large.mdb";
    db.write(file);
    const SqlResult result = exec(file, statements::kRegister);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.rows().size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(result.rows().front(),
              (Row{"0", "100000", "Núñez Fernández", "María José", "F", "LUG", "2000"}));
    // The last index is 49999: 100000 + 49999 is "149999", and 2000 + 49999 % 20 is 2019.
    EXPECT_EQ(result.rows().back(),
              (Row{"49999", "149999", "Núñez Fernández", "María José", "F", "LUG", "2019"}));
}

// A stand-in mdb-sql, first on the search path while the test runs.
class StandInMdbSql : public testing::Test {
  protected:
    void install(const std::string& script) {
        // create_directory accepts a folder that already exists, so a test may call install()
        // again to replace the script, as the loops below do.
        fs::create_directory(folder / "bin");
        const fs::path command = folder / "bin" / "mdb-sql";
        test::write_file(command, "#!/bin/sh\n" + script);
        ::chmod(command.c_str(), 0755);
        // The rest of the old search path is kept because the scripts call cat, dirname, sleep and
        // yes. The new value is a finished string before emplace destroys the previous ScopedEnv.
        // A second install() may therefore list the bin folder twice, which does not change which
        // mdb-sql is found first.
        const char* old = std::getenv("PATH");
        path.emplace("PATH", (folder / "bin").string() + ":" + (old != nullptr ? old : ""));
    }

    // An mdb-count beside the mdb-sql that install() put on the path.
    void install_count(const std::string& script) {
        // Call install() first: nothing here creates the bin folder or touches PATH.
        const fs::path command = folder / "bin" / "mdb-count";
        test::write_file(command, "#!/bin/sh\n" + script);
        ::chmod(command.c_str(), 0755);
    }

    // The five tables of a championship, with the statements that read them.
    static std::vector<TableQuery> championship_queries() {
        // The order matters. Results and callbacks refer to tables by their position here, from 0
        // for championship to 4 for result, and the expected indexes in the tests below rely on
        // it.
        return {{"championship", statements::kChampionship},
                {"clubdesc", statements::kClubdesc},
                {"register", statements::kRegister},
                {"phase", statements::kPhase},
                {"result", statements::kResult}};
    }

    test::TempFolder folder;
    // Optional so that a test can set, replace or drop the search path at a chosen moment. Being
    // declared after the folder, it is destroyed before it.
    std::optional<test::ScopedEnv> path;
    MdbToolsReader dbs;
};

TEST_F(StandInMdbSql, GetsThePathAsItsOneArgumentAndTheStatementOnItsInput) {
    // Records what it was given beside itself, then prints an empty table.
    install(
        "dir=$(dirname \"$0\")\n"
        "printf '%s\\n' \"$#\" \"$@\" > \"$dir/args\"\n"
        "cat > \"$dir/input\"\n"
        "printf '|h|\\nNo Rows retrieved\\n'\n");
    // Each pair holds the path given and the argument expected. Only a path that itself begins
    // with a dash gets "./" in front; "/abs/-x.mdb" begins with a slash and passes unchanged.
    const std::vector<std::pair<std::string, std::string>> paths = {
        {"meet.mdb", "meet.mdb"},
        {"a b/meet c.mdb", "a b/meet c.mdb"},
        {"-meet.mdb", "./-meet.mdb"},
        {"/abs/-x.mdb", "/abs/-x.mdb"}};
    for (const auto& [given, passed] : paths) {
        const SqlResult result = dbs.exec_sql(given, statements::kPhase);
        ASSERT_TRUE(result.ok()) << given;
        EXPECT_TRUE(result.rows().empty());
        // The script writes the number of arguments first, so "1" proves that "a b/meet c.mdb"
        // arrived as one argument and not as several words.
        EXPECT_EQ(test::read_file(folder / "bin" / "args"), "1\n" + passed + "\n");
        EXPECT_EQ(test::read_file(folder / "bin" / "input"),
                  std::string(statements::kPhase) + "\n");
    }
}

// Where the programs come with Tebrio (Windows), they are started from their folder and the
// search path is not looked at.
TEST_F(StandInMdbSql, AProgramsFolderIsWhereTheCommandsAreStartedFrom) {
    install("printf '|h|\\n|from the folder|\\n1 Row retrieved\\n'\n");
    fs::create_directory(folder / "empty");
    // PATH now holds only an empty folder, so a command that still starts must come from
    // programs_folder. The script manages without PATH because it uses nothing but printf, which
    // is built into the shell.
    path.emplace("PATH", (folder / "empty").string());
    dbs.settings.programs_folder = (folder / "bin").string();
    EXPECT_EQ(texts_of(dbs.exec_sql("meet.mdb", statements::kClubdesc)),
              (Texts{{"from the folder"}}));
    dbs.settings.programs_folder = (folder / "empty").string();
    const Captured run = run_captured(dbs, "meet.mdb", statements::kClubdesc);
    ASSERT_FALSE(run.result.ok());
    // With a programs folder set, the message names the full path that was tried; without one it
    // names the bare command, as AMissingCommandFails expects.
    EXPECT_EQ(run.result.failure().kind, "cannot start " + (folder / "empty" / "mdb-sql").string() +
                                             ": No such file or directory");
}

TEST_F(StandInMdbSql, OutputThatIsNotUtf8Fails) {
    // printf turns \355 into the single byte 0xED, which in UTF-8 opens a three-byte sequence. The
    // "a" after it is no continuation byte, so the text is invalid. The good row before it does
    // not rescue the statement.
    install("printf '|name|\\n|Ana|\\n|Mar\\355a|\\n'\n");
    const Captured run = run_captured(dbs, "meet.mdb", statements::kRegister);
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.out,
              both_lines("mdb-sql printed text that is not valid UTF-8", statements::kRegister));
}

TEST_F(StandInMdbSql, ANonZeroExitStatusFailsEvenWithATable) {
    // The table is complete and its count agrees, so the exit status is the only reason left to
    // fail.
    install("printf '|name|\\n|Ana|\\n1 Row retrieved\\n'\necho 'disk on fire' >&2\nexit 2\n");
    const Captured run = run_captured(dbs, "meet.mdb", statements::kRegister);
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.out, both_lines("mdb-sql ended with exit status 2", statements::kRegister));
    EXPECT_EQ(run.result.failure().detail, "disk on fire\n");
    EXPECT_EQ(run.err, "disk on fire\n");
}

TEST_F(StandInMdbSql, AMissingCommandFails) {
    fs::create_directory(folder / "empty");
    path.emplace("PATH", (folder / "empty").string());
    const Captured run = run_captured(dbs, "meet.mdb", statements::kClubdesc);
    // Drops the replaced search path before the assertions, since the run it was meant for is
    // over.
    path.reset();
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.failure().kind, "cannot start mdb-sql: No such file or directory");
    EXPECT_EQ(run.out, both_lines(run.result.failure().kind, statements::kClubdesc));
}

TEST_F(StandInMdbSql, RunsInAFixedEnvironmentWithAHomeOfItsOwn) {
    install("env > \"$(dirname \"$0\")/env\"\nprintf '|h|\\nNo Rows retrieved\\n'\n");
    // These values are set in the test's own process and differ from those expected in the child.
    // An environment that was merely inherited would show "LC_ALL=C" and the MDBOPTS entry, and
    // would fail below.
    const test::ScopedEnv iconv("MDBICONV", "ASCII");
    const test::ScopedEnv charset("MDB_JET3_CHARSET", "bogus");
    const test::ScopedEnv locale("LC_ALL", "C");
    const test::ScopedEnv options("MDBOPTS", "debug_row");
    const test::ScopedEnv home("HOME", folder.path().string());
    ASSERT_TRUE(dbs.exec_sql("meet.mdb", statements::kClubdesc).ok());
    const std::string env = test::read_file(folder / "bin" / "env");
    // The line feed at the end of each entry makes the whole value count, not just its beginning.
    for (const char* line : {"MDBICONV=UTF-8\n", "MDB_JET3_CHARSET=CP1252\n", "LC_ALL=C.UTF-8\n"}) {
        EXPECT_NE(env.find(line), std::string::npos) << line << env;
    }
    EXPECT_EQ(env.find("MDBOPTS"), std::string::npos) << env;
    const auto home_line = env.find("HOME=");
    ASSERT_NE(home_line, std::string::npos);
    // Skips the five characters of "HOME=" and stops before the line feed. For "HOME=/t/x\n" at
    // position 0 the line feed is at 9, so 9 - 0 - 5 = 4 characters remain: "/t/x".
    const std::string own_home =
        env.substr(home_line + 5, env.find('\n', home_line) - home_line - 5);
    EXPECT_NE(own_home, folder.path().string());
    // Its own, and gone once the statement is done.
    EXPECT_FALSE(fs::exists(own_home)) << own_home;
}

TEST_F(StandInMdbSql, ASilentMdbSqlIsStoppedAtTheTimeLimit) {
    // exec replaces the shell with sleep, so the process that gets stopped is the sleeping one and
    // no child is left behind.
    install("exec sleep 1000\n");
    dbs.settings.silence_limit = std::chrono::milliseconds(300);
    const Captured run = run_captured(dbs, "meet.mdb", statements::kClubdesc);
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.failure().cause, SqlFailureCause::time_limit);
    EXPECT_EQ(run.result.failure().shown_kind,
              "mdb-sql gave no answer for 0.3 seconds and was stopped");
}

TEST_F(StandInMdbSql, RowsPastTheLimitStopTheReading) {
    // yes repeats the row without end, so reading has to stop at the limit and cannot wait for the
    // output to finish.
    install("printf '|h|\\n'\nyes '|row|'\n");
    dbs.settings.max_rows = 1000;
    const Captured run = run_captured(dbs, "meet.mdb", statements::kClubdesc);
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.failure().cause, SqlFailureCause::too_large);
    EXPECT_NE(run.result.failure().shown_kind.find("more than 1000 rows"), std::string::npos);
}

// Busy without end: never silent, so only the limit on the whole run stops it, on either
// stream.
TEST_F(StandInMdbSql, AnMdbSqlThatNeverEndsIsStoppedAtTheLimitOfItsWholeRun) {
    // The first script floods standard output with blank lines and no table, the second floods
    // standard error after a header, and the third prints a row about every 10 ms. At that pace
    // some 30 rows at most fit into 300 ms, so the third is ended by time and not by its size.
    for (const char* script :
         {"exec yes ''\n", "printf '|h|\\n'\nexec yes '' >&2\n",
          "printf '|h|\\n'\nwhile :; do printf '|a|\\n'; sleep 0.01; done\n"}) {
        install(script);
        dbs.settings.time_limit = std::chrono::milliseconds(300);
        const Captured run = run_captured(dbs, "meet.mdb", statements::kClubdesc);
        ASSERT_FALSE(run.result.ok()) << script;
        EXPECT_EQ(run.result.failure().cause, SqlFailureCause::time_limit) << script;
        // The wording differs from the one for silence, which tells a user which of the two limits
        // was reached.
        EXPECT_EQ(run.result.failure().shown_kind,
                  "mdb-sql was still running after 0.3 seconds and was stopped");
    }
}

TEST_F(StandInMdbSql, RowsPastTheirShareOfMemoryStopTheReading) {
    // Each row carries 200 bytes of text, so counting the text alone the limit of 1,048,576 bytes
    // is passed after about 5,243 rows.
    install("printf '|h|\\n'\nyes '|" + std::string(200, 'r') + "|'\n");
    dbs.settings.max_table_bytes = std::size_t{1} << 20;
    // Calls the function for several tables even for one, because a TableQuery carries the table's
    // name, which the message quotes; exec_sql receives only the statement.
    const std::vector<SqlResult> results =
        query_mdb_sql_tables("meet.mdb", {{"clubdesc", statements::kClubdesc}}, dbs.settings);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0].ok());
    EXPECT_EQ(results[0].failure().cause, SqlFailureCause::too_large);
    EXPECT_EQ(results[0].failure().shown_kind,
              "the rows of the table clubdesc take more than 1 MB, more than any championship "
              "needs");
}

TEST_F(StandInMdbSql, ACountThatDisagreesWithTheRowsIsDamage) {
    struct CountCase {
        const char* printed;
        bool damaged;
    };
    const CountCase cases[] = {
        {"|h|\\n|a|\\n|b|\\n2 Rows retrieved\\n", false},
        {"|h|\\n|a|\\n1 Row retrieved\\n", false},
        {"|h|\\nNo Rows retrieved\\n", false},
        {"|h|\\n|a|\\n2 Rows retrieved\\n", true},       // a row lost
        {"|h|\\n|a|\\n", true},                          // no count at all
        {"|h|\\n|a|\\n|b|\\n1 Row retrieved\\n", true},  // a row made up, in shape
        // A line break in a value: the row out of shape is left to the rows' own check.
        {"|h|\\n|a|b|\\n|c|\\n1 Row retrieved\\n", false},
    };
    for (const CountCase& count : cases) {
        install(std::string("printf '") + count.printed + "'\n");
        const Captured run = run_captured(dbs, "meet.mdb", statements::kClubdesc);
        // Compares in both directions: a case marked undamaged must not fail as damaged, and a
        // failure with some other cause would count as undamaged here.
        EXPECT_EQ(!run.result.ok() && run.result.failure().cause == SqlFailureCause::damaged,
                  count.damaged)
            << count.printed;
    }
}

TEST_F(StandInMdbSql, DamageWarningsFailTheStatementWhateverItPrinted) {
    for (const char* warning : {"Warning: page 7 from map doesn't match: Type 1, buf 2",
                                "Invalid data location 4711", "read 4096 bytes beyond EOF"}) {
        // The table and its count agree and the script ends with status 0, so standard error alone
        // decides. The warning stands in double quotes because "doesn't" holds an apostrophe, and
        // is passed as an argument to '%s\n' so that printf does not read it as a format.
        install(std::string("printf '|h|\\n|a|\\n1 Row retrieved\\n'\nprintf '%s\\n' \"") +
                warning + "\" >&2\n");
        const Captured run = run_captured(dbs, "meet.mdb", statements::kClubdesc);
        ASSERT_FALSE(run.result.ok()) << warning;
        EXPECT_EQ(run.result.failure().cause, SqlFailureCause::damaged);
        EXPECT_EQ(run.result.failure().shown_kind, std::string("mdb-sql: ") + warning);
    }
}

// The five tables at once: the console shows what a run one after another would have shown,
// up to the first table that fails and no further.
// Tables that end out of their order are told in their order, each once it and all before
// it are read; none is told from the first failure on, even one that ended before it.
TEST_F(StandInMdbSql, TablesAreToldInTheirOrderUpToTheFirstFailure) {
    const struct {
        const char* name;
        const char* script;
        // Positions of the tables expected in the callback, in the order of the calls.
        std::vector<std::size_t> told;
        // Number of results returned, with the failed table as the last of them.
        std::size_t results;
        const char* failure;
        std::size_t championship_rows;
    } cases[] = {
        {"a later table ends first",
         "*championship*) sleep 0.3; printf '|h|\\n|c|\\n1 Row retrieved\\n' ;;\n"
         "*register*) sleep 0.1; exit 5 ;;\n",
         {0, 1},
         3,
         "mdb-sql ended with exit status 5",
         1},
        {"a later failure ends before an earlier one",
         "*clubdesc*) sleep 0.3; exit 4 ;;\n"
         "*register*) exit 5 ;;\n",
         {0},
         2,
         "mdb-sql ended with exit status 4",
         0},
    };
    // In the first case register fails after 0.1 s, but championship needs 0.3 s, so clubdesc
    // waits for it; then 0 and 1 are told and the failure at 2 makes three results. In the second,
    // register fails at once, yet the later failure of clubdesc stands before it in order, so only
    // 0 is told and two results come back.
    for (const auto& c : cases) {
        // One script serves all five tables: it reads the statement from its input and picks a
        // branch by the table name found in it. The branches of the case come before the general
        // one, which prints an empty table.
        install(std::string("sql=$(cat)\ncase \"$sql\" in\n") + c.script +
                "*) printf '|h|\\nNo Rows retrieved\\n' ;;\nesac\n");
        // The script looks for the table's name in its second argument. Its answers match the rows
        // printed for the tables that succeed, so the counts add no failure of their own.
        install_count("case \"$2\" in\nchampionship) echo " + std::to_string(c.championship_rows) +
                      " ;;\n*) echo 0 ;;\nesac\n");
        const std::vector<TableQuery> queries = championship_queries();
        std::vector<std::size_t> told;
        Rows taken;
        // The lambda is called on the spot to limit the capture of standard output to the query;
        // the assertions after it print to the real console again.
        const std::vector<SqlResult> results = [&] {
            // What the failure lines say is another test's business.
            const test::CapturedFd out(1);
            return query_mdb_sql_tables("meet.mdb", queries, dbs.settings,
                                        [&](std::size_t table, SqlResult& result) {
                                            // The callback gets a result it may change, so it can
                                            // move the rows out instead of copying them.
                                            told.push_back(table);
                                            if (table == 0) {
                                                taken = std::move(result.rows());
                                            }
                                        });
        }();
        EXPECT_EQ(told, c.told) << c.name;
        ASSERT_EQ(results.size(), c.results) << c.name;
        ASSERT_FALSE(results.back().ok()) << c.name;
        EXPECT_EQ(results.back().failure().kind, c.failure) << c.name;
        // The rows taken are the table's, and its result keeps no copy of them.
        EXPECT_EQ(taken.size(), c.championship_rows) << c.name;
        EXPECT_TRUE(results[0].ok() && results[0].rows().empty()) << c.name;
    }
}

TEST_F(StandInMdbSql, TablesReadTogetherReportTheFirstFailureInTheirOrder) {
    // clubdesc sleeps before failing so that register fails first in time, yet clubdesc must be
    // the one reported. The last branch cuts the statement up to "from " and echoes the rest, so
    // each table leaves its own mark on standard error.
    install(
        "sql=$(cat)\n"
        "case \"$sql\" in\n"
        "*clubdesc*) echo 'clubdesc said' >&2; sleep 0.3; exit 4 ;;\n"
        "*register*) echo 'register said' >&2; exit 5 ;;\n"
        "*) echo \"${sql#*from }\" >&2; printf '|h|\\nNo Rows retrieved\\n' ;;\n"
        "esac\n");
    // No count from the file for any table: the counts are not what this is about.
    install_count("echo 0\n");
    const std::vector<TableQuery> queries = championship_queries();
    test::CapturedFd err(2);
    test::CapturedFd out(1);
    const std::vector<SqlResult> results = query_mdb_sql_tables("meet.mdb", queries, dbs.settings);
    const std::string out_text = out.text();
    const std::string err_text = err.text();
    // Only championship and the failed clubdesc are returned; nothing is given for the three
    // tables after them.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].ok());
    ASSERT_FALSE(results[1].ok());
    EXPECT_EQ(results[1].failure().kind, "mdb-sql ended with exit status 4");
    EXPECT_EQ(out_text, both_lines("mdb-sql ended with exit status 4", statements::kClubdesc));
    // What register, phase and result wrote to standard error is held back, although those runs
    // were started too. The blank after "championship" comes from the statement, since $(cat)
    // strips only line feeds at the end.
    EXPECT_EQ(err_text, "championship \nclubdesc said\n");
}

TEST_F(StandInMdbSql, ADatabaseThatIsNoRegularFileIsNeverHandedOver) {
    // The script leaves a file named "ran" beside itself, so its absence at the end proves that
    // the program was not started.
    install("echo ran > \"$(dirname \"$0\")/ran\"\nprintf '|h|\\nNo Rows retrieved\\n'\n");
    const fs::path fifo = folder / "meet.mdb";
    // Opening a FIFO for reading waits until something opens it for writing, and nothing here
    // does, so a program given this path could hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Captured run = run_captured(dbs, fifo.string(), statements::kClubdesc);
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.out, both_lines("the database is not a regular file", statements::kClubdesc));
    EXPECT_FALSE(fs::exists(folder / "bin" / "ran"));
}

}  // namespace
}  // namespace tebrio
