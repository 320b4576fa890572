// The batch command on databases it cannot print: each run ends with a non-zero status
// and one clear line naming what is wrong, writes no PDF, leaves an earlier PDF of the
// same name byte for byte, and leaves no temporary file beside it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "reliability/bad_databases.h"
#include "reliability/batch_support.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::set<std::string> kOnlyTheEarlierFile = {"referee_tokens.pdf"};

class BadDatabaseRun : public testing::TestWithParam<BadDatabase> {
  protected:
    void SetUp() override {
        fs::create_directory(cards_);
        GetParam().make(database_);
    }

    TempFolder folder_;
    const fs::path database_ = folder_ / "meet.mdb";
    const fs::path cards_ = folder_ / "cards";
    const fs::path output_ = cards_ / "referee_tokens.pdf";
};

TEST_P(BadDatabaseRun, FailsWithItsMessageAndLeavesTheEarlierFileAsItWas) {
    write_bytes(output_, earlier_pdf_bytes());
    const CommandResult run = run_batch({database_.string(), output_.string()});
    EXPECT_EQ(run.signal, 0) << "ended by a signal\n" << run.err;
    EXPECT_NE(run.exit_status, 0);
    const std::string message = last_line(run.err);
    for (const std::string& part : GetParam().expected_parts(database_)) {
        EXPECT_THAT(message, HasSubstr(part)) << "all of standard error:\n" << run.err;
    }
    // mdb-sql's echo of the statement is noise in a message for the user.
    EXPECT_THAT(message, Not(HasSubstr("Got no result")));
    EXPECT_EQ(file_bytes(output_), earlier_pdf_bytes());
    EXPECT_EQ(names_in(cards_), kOnlyTheEarlierFile);
    RecordProperty("message", message);
}

TEST_P(BadDatabaseRun, WritesNoFileWhereThereWasNone) {
    const CommandResult run = run_batch({database_.string(), output_.string()});
    EXPECT_NE(run.exit_status, 0);
    EXPECT_THAT(last_line(run.err), HasSubstr(GetParam().expected_parts(database_).back()));
    EXPECT_TRUE(names_in(cards_).empty()) << *names_in(cards_).begin();
}

// --skip-bad-rows prints the other cards, names the row left out on standard error and
// ends with status 3; a database that cannot be read at all fails as without it.
TEST_P(BadDatabaseRun, SkipBadRowsPrintsTheOthersAndNamesTheRowLeftOut) {
    const CommandResult run = run_batch({database_.string(), output_.string(), "--skip-bad-rows"});
    EXPECT_EQ(run.signal, 0) << run.err;
    if (!GetParam().skippable) {
        EXPECT_EQ(run.exit_status, 1) << run.err;
        EXPECT_TRUE(names_in(cards_).empty());
        return;
    }
    EXPECT_EQ(run.exit_status, 3) << run.err;
    EXPECT_THAT(run.err, HasSubstr("tebrio-batch: deixada fóra: "));
    for (const std::string& part : GetParam().expected_parts(database_)) {
        EXPECT_THAT(run.err, HasSubstr(part));
    }
    EXPECT_THAT(run.err,
                HasSubstr("Deixouse fóra 1 fila que non se pode imprimir, e con ela 1 ficha."));
    EXPECT_EQ(run.out, "Escribíronse 4 fichas en 1 folla.\n");
    EXPECT_EQ(file_bytes(output_).substr(0, 5), "%PDF-");
}

INSTANTIATE_TEST_SUITE_P(Batch, BadDatabaseRun, testing::ValuesIn(bad_databases()),
                         [](const testing::TestParamInfo<BadDatabase>& info) {
                             return info.param.name;
                         });

// The harness itself: on the good championship the same run succeeds and replaces the
// earlier file, so the failures above are the databases' doing.
TEST(GoodDatabaseRun, ReplacesTheEarlierFileAndLeavesNothingElse) {
    TempFolder folder;
    const fs::path database = folder / "meet.mdb";
    fixture::good_championship().write(database);
    const fs::path output = folder / "referee_tokens.pdf";
    write_bytes(output, earlier_pdf_bytes());
    const CommandResult run = run_batch({database.string(), output.string()});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::string written = file_bytes(output);
    EXPECT_EQ(written.substr(0, 5), "%PDF-");
    EXPECT_NE(written, earlier_pdf_bytes());
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"meet.mdb", "referee_tokens.pdf"}));
}

// Relative paths mean the folder the command was started in, not the program folder that
// becomes the working folder.
TEST(GoodDatabaseRun, TakesRelativePathsFromTheFolderItWasStartedIn) {
    TempFolder folder;
    fixture::good_championship().write(folder / "meet.mdb");
    fs::create_directory(folder / "cards");
    const CommandResult run = run_batch({"meet.mdb", "cards/referee_tokens.pdf"},
                                        "cd '" + folder.path().string() + "' && exec \"$@\"");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(file_bytes(folder / "cards/referee_tokens.pdf").substr(0, 5), "%PDF-");
    EXPECT_FALSE(fs::exists(batch_program().parent_path() / "cards"));

    // A bad relative path is named as the file that was looked for.
    const CommandResult missing = run_batch({"elsewhere/meet.mdb", "cards/other.pdf"},
                                            "cd '" + folder.path().string() + "' && exec \"$@\"");
    EXPECT_NE(missing.exit_status, 0);
    EXPECT_THAT(last_line(missing.err),
                HasSubstr((fs::canonical(folder.path()) / "elsewhere/meet.mdb").string() +
                          "\": non existe ese ficheiro"));
}

}  // namespace
}  // namespace tebrio::test
