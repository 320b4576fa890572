// The window where a generation must refuse or stop: an output that is the database itself,
// a damaged file whose rows mdb-sql loses, an mdb-sql that never answers. Each ends with the
// error box and its message, leaves the files as they were, and the window goes on to a
// generation that works.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "gui/gui_support.h"
#include "platform/translate.h"
#include "reliability/bad_databases.h"
#include "single_app.h"
#include "specific_classes/config.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A stand-in mdb-sql first on this process's search path while it lives.
class StandInOnPath {
  public:
    StandInOnPath(const fs::path& folder, const std::string& script) {
        fs::create_directories(folder);
        std::ofstream(folder / "mdb-sql") << "#!/bin/sh\n" << script;
        fs::permissions(folder / "mdb-sql", fs::perms::owner_all);
        const char* old = std::getenv("PATH");
        old_ = old != nullptr ? old : "";
        ::setenv("PATH", (folder.string() + ":" + old_).c_str(), 1);
    }
    ~StandInOnPath() { ::setenv("PATH", old_.c_str(), 1); }
    StandInOnPath(const StandInOnPath&) = delete;
    StandInOnPath& operator=(const StandInOnPath&) = delete;

  private:
    std::string old_;
};

class RefusedInTheWindow : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(app().start(program_dir().string()));
        fixture::good_championship().write(database_);
        std::ofstream(output_) << "the cards of yesterday";
    }
    void TearDown() override { end_started_app(); }
    View& view() { return *app().presenter->view; }

    // Generates from `database` into `output`, which exists (its replacing agreed to); the
    // error box's message.
    std::string failed_generation(const fs::path& database, const fs::path& output) {
        MessageSeen error;
        wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database.string()),
                      AnswerFile(output.string()), AnswerMessage(wxID_YES),
                      AnswerMessage(wxID_OK, &error));
        EXPECT_EQ(error.caption, tr("error"));
        return error.message;
    }
    void expect_a_good_generation_next() {
        MessageSeen success;
        wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database_.string()),
                      AnswerFile(output_.string()), AnswerMessage(wxID_YES),
                      AnswerMessage(wxID_OK, &success));
        EXPECT_THAT(success.message, testing::StartsWith(tr("The operation was successful!")));
        EXPECT_EQ(read_file(output_).rfind("%PDF", 0), 0u);
    }

    TempFolder work_;
    const fs::path folder_ = fs::canonical(work_.path());
    const fs::path database_ = folder_ / "championship.mdb";
    const fs::path output_ = folder_ / "tokens.pdf";
};

TEST_F(RefusedInTheWindow, TheDatabaseAsTheOutputIsRefused) {
    // The save dialog gives every name the ending ".pdf", so the database reaches the
    // generation only through a link or a second name.
    const std::string before = read_file(database_);
    fs::create_symlink(database_, folder_ / "link.pdf");
    fs::create_hard_link(database_, folder_ / "second name.pdf");
    for (const fs::path& output : {folder_ / "link.pdf", folder_ / "second name.pdf"}) {
        EXPECT_THAT(failed_generation(database_, output),
                    HasSubstr(format_translated(
                        "Cannot write the PDF file \"{}\": it is the championship database itself",
                        output.string())));
        EXPECT_EQ(read_file(database_), before);
    }
    expect_a_good_generation_next();
}

TEST_F(RefusedInTheWindow, RowsLostByMdbSqlShowTheFileAsDamaged) {
    {
        // The real mdb-sql, with the result table's second row lost on the way.
        const StandInOnPath stand_in(folder_ / "bin",
                                     "sql=$(cat)\n"
                                     "printf '%s\\n' \"$sql\" | /usr/bin/mdb-sql \"$@\" |\n"
                                     "case \"$sql\" in *'from result'*) sed '/^|F *|50M/d' ;; "
                                     "*) cat ;; esac\n");
        const std::string message = failed_generation(database_, output_);
        EXPECT_THAT(message, HasSubstr("\"" + database_.string() + "\""));
        const std::string reason = format_translated("the file is damaged or cut short ({})", "");
        EXPECT_THAT(message, HasSubstr(reason.substr(0, reason.size() - 1)));
        EXPECT_EQ(read_file(output_), "the cards of yesterday");
    }
    expect_a_good_generation_next();
}

TEST_F(RefusedInTheWindow, AnMdbSqlThatNeverAnswersIsStoppedAtTheTimeLimit) {
    // The window program's own reader: on Linux, the mdbtools road.
    dynamic_cast<MdbToolsReader&>(*app().reader).settings.silence_limit =
        std::chrono::milliseconds(500);
    {
        const StandInOnPath stand_in(folder_ / "bin", "exec sleep 1000\n");
        const std::string message = failed_generation(database_, output_);
        EXPECT_THAT(message,
                    HasSubstr(format_translated("{} gave no answer for {} seconds and was stopped",
                                                "mdb-sql", "0.5")));
        EXPECT_EQ(read_file(output_), "the cards of yesterday");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3);
    }
    expect_a_good_generation_next();
}

TEST_F(RefusedInTheWindow, AnMdbSqlThatNeverEndsIsStoppedAtTheLimitOfItsWholeRun) {
    MdbSqlSettings& settings = dynamic_cast<MdbToolsReader&>(*app().reader).settings;
    const MdbSqlSettings before = settings;
    settings.time_limit = std::chrono::milliseconds(500);
    {
        const StandInOnPath stand_in(folder_ / "bin", "exec yes ''\n");
        const std::string message = failed_generation(database_, output_);
        EXPECT_THAT(message, HasSubstr(format_translated(
                                 "{} was still running after {} seconds and was stopped", "mdb-sql",
                                 "0.5")));
        EXPECT_EQ(read_file(output_), "the cards of yesterday");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3);
    }
    settings = before;
    expect_a_good_generation_next();
}

}  // namespace
}  // namespace tebrio::test
