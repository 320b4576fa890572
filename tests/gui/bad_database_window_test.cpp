// Every bad database of the reliability list, through the window: an error box with the
// clear message, no success message, no PDF, an earlier PDF of that name untouched, and a
// window that goes on to a generation that works.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/gui_support.h"
#include "platform/translate.h"
#include "reliability/bad_databases.h"
#include "single_app.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class BadDatabaseInTheWindow : public testing::TestWithParam<BadDatabase> {
  protected:
    void SetUp() override { ASSERT_TRUE(app().start(program_dir().string())); }
    void TearDown() override { end_started_app(); }
    View& view() { return *app().presenter->view; }

    TempFolder work_;
    const fs::path folder_ = fs::canonical(work_.path());
};

TEST_P(BadDatabaseInTheWindow, ShowsTheMessageAndWritesNothing) {
    const BadDatabase& bad = GetParam();
    fs::create_directories(folder_ / "db");
    fs::create_directories(folder_ / "out");
    const fs::path database = folder_ / "db" / "championship.mdb";
    bad.make(database);
    const fs::path output = folder_ / "out" / "tokens.pdf";
    std::ofstream(output) << "the cards of yesterday";

    MessageSeen error;
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database.string()),
                  AnswerFile(output.string()), AnswerMessage(wxID_YES),
                  AnswerMessage(wxID_OK, &error));
    EXPECT_EQ(error.caption, tr("error"));
    for (const std::string& part : bad.expected_parts(database)) {
        EXPECT_THAT(error.message, HasSubstr(part));
    }
    EXPECT_EQ(contents(output), "the cards of yesterday");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "out"), fs::directory_iterator()), 1);

    const fs::path good = folder_ / "good.mdb";
    good_championship().write(good);
    MessageSeen success;
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(good.string()),
                  AnswerFile(output.string()), AnswerMessage(wxID_YES),
                  AnswerMessage(wxID_OK, &success));
    EXPECT_EQ(success.message,
              "A operación realizouse con éxito!\n\nEscribíronse 4 fichas en 1 folla.");
    EXPECT_EQ(contents(output).rfind("%PDF", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadDatabaseInTheWindow, testing::ValuesIn(bad_databases()),
                         [](const testing::TestParamInfo<BadDatabase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace tebrio::test
