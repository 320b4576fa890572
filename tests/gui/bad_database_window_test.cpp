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
#include "support/file_contents.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class WindowOfTheBuild : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(app().start(program_dir().string())); }
    void TearDown() override { end_started_app(); }
    View& view() { return *app().presenter->view; }

    TempFolder work_;
    const fs::path folder_ = fs::canonical(work_.path());
};

class BadDatabaseInTheWindow : public WindowOfTheBuild,
                               public testing::WithParamInterface<BadDatabase> {};

class ManyBadRows : public WindowOfTheBuild {};

TEST_P(BadDatabaseInTheWindow, ShowsTheMessageAndWritesNothing) {
    const BadDatabase& bad = GetParam();
    fs::create_directories(folder_ / "db");
    fs::create_directories(folder_ / "out");
    const fs::path database = folder_ / "db" / "championship.mdb";
    bad.make(database);
    const fs::path output = folder_ / "out" / "tokens.pdf";
    std::ofstream(output) << "the cards of yesterday";

    MessageSeen question;
    MessageSeen error;
    if (bad.skippable) {
        // The window first offers to print the other cards; No ends as without the offer.
        wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database.string()),
                      AnswerFile(output.string()), AnswerMessage(wxID_YES),
                      AnswerMessage(wxID_NO, &question), AnswerMessage(wxID_OK, &error));
        for (const std::string& part : bad.expected_parts(database)) {
            EXPECT_THAT(question.message, HasSubstr(part));
        }
        EXPECT_THAT(question.message,
                    HasSubstr("Estas filas non se poden imprimir, nin 1 ficha con elas:"));
        EXPECT_THAT(question.message, HasSubstr("Imprimir todas as outras fichas sen elas?"));
    } else {
        wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database.string()),
                      AnswerFile(output.string()), AnswerMessage(wxID_YES),
                      AnswerMessage(wxID_OK, &error));
    }
    EXPECT_EQ(error.caption, tr("error"));
    for (const std::string& part : bad.expected_parts(database)) {
        EXPECT_THAT(error.message, HasSubstr(part));
    }
    EXPECT_EQ(read_file(output), "the cards of yesterday");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "out"), fs::directory_iterator()), 1);

    const fs::path good = folder_ / "good.mdb";
    fixture::good_championship().write(good);
    MessageSeen success;
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(good.string()),
                  AnswerFile(output.string()), AnswerMessage(wxID_YES),
                  AnswerMessage(wxID_OK, &success));
    EXPECT_EQ(success.message,
              "A operación realizouse con éxito!\n\nEscribíronse 4 fichas en 1 folla.");
    EXPECT_EQ(read_file(output).rfind("%PDF", 0), 0u);
}

// Yes to the offer: the PDF holds exactly the printable cards, and the success message says
// how many rows were left out. More than ten bad rows are listed ten at a time with the
// count of the rest.
TEST_P(BadDatabaseInTheWindow, YesPrintsTheOtherCardsAndSaysHowManyRowsWereLeftOut) {
    const BadDatabase& bad = GetParam();
    if (!bad.skippable) {
        GTEST_SKIP() << "a database that cannot be read offers no way past it";
    }
    const fs::path database = folder_ / "championship.mdb";
    bad.make(database);
    const fs::path output = folder_ / "tokens.pdf";
    MessageSeen question;
    MessageSeen success;
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database.string()),
                  AnswerFile(output.string()), AnswerMessage(wxID_YES, &question),
                  AnswerMessage(wxID_OK, &success));
    EXPECT_THAT(success.message, HasSubstr("A operación realizouse con éxito!"));
    EXPECT_THAT(success.message,
                HasSubstr("Deixouse fóra 1 fila que non se pode imprimir, e con ela 1 ficha."));
    // The good championship prints four cards; the bad row's card, if it had one, is not
    // among them.
    EXPECT_THAT(success.message, HasSubstr("Escribíronse 4 fichas en 1 folla."));
    EXPECT_EQ(read_file(output).rfind("%PDF", 0), 0u);
}

TEST_F(ManyBadRows, ShowsTenBadRowsAndTheCountOfTheRest) {
    fixture::ChampionshipDb db = fixture::good_championship();
    for (int k = 0; k < 12; ++k) {
        db.registration(100 + k, "9", "Pazos", "Brais", "M", "ORE", 2006);
        db.result("F", "50M", "ABS", 1, 100 + k, 3, k);
    }
    const fs::path database = folder_ / "many.mdb";
    db.write(database);
    MessageSeen question;
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database.string()),
                  AnswerFile((folder_ / "many.pdf").string()), AnswerMessage(wxID_NO, &question),
                  AnswerMessage(wxID_OK));
    EXPECT_THAT(question.message, HasSubstr("nin 12 fichas con elas:"));
    EXPECT_THAT(question.message, HasSubstr("registerid 109"));
    EXPECT_THAT(question.message, testing::Not(HasSubstr("registerid 110")));
    EXPECT_THAT(question.message, HasSubstr("... e 2 máis"));
    EXPECT_FALSE(fs::exists(folder_ / "many.pdf"));
}

// A row whose cards are all outside the chosen events takes nothing: no question, and the
// success message counts no row left out.
TEST_F(ManyBadRows, AskNothingForRowsOutsideTheChosenEvents) {
    fixture::ChampionshipDb db = fixture::good_championship();
    db.registration(4, "444", "Pazos", "Brais", "M", "ORE", 2006)
        .result("F", "50M", "ABS", 1, 4, 2, 6);
    const fs::path database = folder_ / "outside.mdb";
    db.write(database);
    view().spn_from_event->SetValue(1);
    view().spn_to_event->SetValue(2);
    MessageSeen success;
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database.string()),
                  AnswerFile((folder_ / "outside.pdf").string()), AnswerMessage(wxID_OK, &success));
    EXPECT_EQ(success.message,
              "A operación realizouse con éxito!\n\nEscribíronse 3 fichas en 1 folla.");
}

INSTANTIATE_TEST_SUITE_P(Cases, BadDatabaseInTheWindow, testing::ValuesIn(bad_databases()),
                         [](const testing::TestParamInfo<BadDatabase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace tebrio::test
