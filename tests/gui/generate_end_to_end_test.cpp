// The generate button end to end: the real window started from the build's program folder
// (Galician catalogue and font beside it), its dialogs answered with a real championship
// file, and the PDF read back; the batch tool must print the very same cards.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/spinctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/gui_support.h"
#include "platform/translate.h"
#include "single_app.h"
#include "support/championship_db.h"
#include "support/file_contents.h"
#include "support/pdf_words.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Swimmer k gets an event of their own, with sessionorder k + 1 and category "C" followed by k, so
// a range of events picks swimmers by number: events 2 to 5 hold "Núñez 1" to "Núñez 4". Phase
// codes alternate between 1 and 2, so a phase filter other than 0 would thin the cards out.
fixture::ChampionshipDb championship(int swimmers) {
    fixture::ChampionshipDb db;
    db.championship("Campionato Galego de Inverno", "SANTA CRUZ").club("LUG", "Club Natación Lugo");
    for (int k = 0; k < swimmers; ++k) {
        const fixture::Event event{
            .categorycode = "C" + std::to_string(k), .phasecode = 1 + k % 2, .sessionorder = 1 + k};
        db.swimmer({.registerid = k + 1,
                    .license = std::to_string(1000 + k),
                    .familyname = "Núñez " + std::to_string(k),
                    .givenname = "Uxía",
                    .yearofbirth = 2005})
            .event(event)
            .swim(event, k + 1, 1, 1 + k % 8);
    }
    return db;
}

// Gives one line per word, as page:word with pages counted from 0, in the order the reader returns
// them. Two PDFs with equal text therefore agree on words, order and page breaks, but fonts and
// positions are not compared. An expected phrase has to be written with the page prefix before
// each following word.
std::string pdf_text(const fs::path& pdf) {
    std::string text;
    for (const PdfWord& word : read_pdf_words(pdf).words) {
        text += std::to_string(word.page) + ":" + word.text + "\n";
    }
    return text;
}

// Each test gets a freshly started window and two databases in its own temporary folder: one
// complete, and one whose "result" table is left out so that reading it fails.
class GenerateEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, which matters because view()
        // dereferences the presenter and its window unchecked. TearDown still runs then, and copes
        // with a missing presenter.
        ASSERT_TRUE(app().start(program_dir().string()));
        championship(6).write(good_);
        fixture::ChampionshipDb broken = championship(6);
        // The schema has to be changed before write(), which puts the file on disk.
        broken.schema("result").omit();
        broken.write(broken_);
    }
    void TearDown() override { end_started_app(); }

    View& view() { return *app().presenter->view; }
    // Phase and sort are positions in the two lists, the same numbers the batch tool takes after
    // --phase and --sort. Sort 1 is by event.
    void choose(int from, int to, int phase, int sort) {
        view().spn_from_event->SetValue(from);
        view().spn_to_event->SetValue(to);
        view().cho_phase->SetSelection(phase);
        view().cho_sort->SetSelection(sort);
    }

    // Has to stay above the paths: members are initialised in the order of declaration, and
    // canonical() needs the folder to exist already. Resolving links here lets the paths be
    // compared as text with the folder the program names in its messages.
    TempFolder work_;
    const fs::path good_ = fs::canonical(work_.path()) / "championship.mdb";
    const fs::path broken_ = fs::canonical(work_.path()) / "no_results.mdb";
    const fs::path output_ = fs::canonical(work_.path()) / "tokens.pdf";
};

// Runs the same database and choices through the window and through the batch tool, then compares
// the words of both PDFs.
TEST_F(GenerateEndToEnd, WritesTheCardsAndTheBatchToolPrintsTheSameOnes) {
    choose(2, 5, 0, 1);
    MessageSeen success;
    // The answers are used up in the order the dialogs open: database, save, message. The save
    // name is given without its extension, yet the file expected below is tokens.pdf.
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(good_.string()),
                  AnswerFile((output_.parent_path() / "tokens").string()),
                  AnswerMessage(wxID_OK, &success));
    EXPECT_EQ(success.message,
              "A operación realizouse con éxito!\n\nEscribíronse 4 fichas en 1 folla.");
    ASSERT_TRUE(fs::exists(output_));
    const std::string window_text = pdf_text(output_);
    // Events 2 to 5, by event: four cards on one page, in Galician.
    EXPECT_THAT(window_text, HasSubstr("0:Núñez\n0:1,"));
    // Both ends of the range count: "Núñez 4" swims in event 5, the last one asked for, and "Núñez
    // 5" in event 6 must be missing. The reader splits the name at the blank, hence two lines.
    EXPECT_THAT(window_text, HasSubstr("0:Núñez\n0:4,"));
    EXPECT_THAT(window_text, Not(HasSubstr("Núñez\n0:5,")));
    // No word may carry the prefix of the second page, as four cards fill exactly one sheet.
    EXPECT_THAT(window_text, Not(HasSubstr("1:")));
    // A label of several words is spread over several lines of the text, so just its first six
    // bytes are looked for.
    EXPECT_THAT(window_text, HasSubstr(tr("SPLITS LOG").substr(0, 6)));

    const fs::path batch_pdf = work_.path() / "batch.pdf";
    const CommandResult batch =
        run_command({(program_dir() / "tebrio-batch").string(), good_.string(), batch_pdf.string(),
                     "--from", "2", "--to", "5", "--phase", "0", "--sort", "1"});
    // Stops here when the tool fails, showing its error output, since there may be no PDF to read.
    ASSERT_EQ(batch.exit_status, 0) << batch.err;
    EXPECT_EQ(pdf_text(batch_pdf), window_text);
}

// The failure comes after the user has already agreed to replace the file, the moment when an
// early truncation would lose the old cards.
TEST_F(GenerateEndToEnd, AFailedGenerationWritesNothingAndTheNextOneSucceeds) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // window looks for the file.
    std::ofstream(output_) << "the cards of yesterday";
    MessageSeen error;
    // Four dialogs this time: the output exists, so the question about replacing it comes between
    // the save dialog and the error box.
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(broken_.string()),
                  AnswerFile(output_.string()), AnswerMessage(wxID_YES),
                  AnswerMessage(wxID_OK, &error));
    EXPECT_EQ(error.caption, tr("error"));
    // The message has to name both the missing table and the database it was looked for in.
    EXPECT_THAT(error.message, HasSubstr("result"));
    EXPECT_THAT(error.message, HasSubstr("no_results.mdb"));
    EXPECT_EQ(read_file(output_), "the cards of yesterday");

    MessageSeen success;
    // The same window goes on after the error. The old file is still there, so the question is put
    // again.
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(good_.string()),
                  AnswerFile(output_.string()), AnswerMessage(wxID_YES),
                  AnswerMessage(wxID_OK, &success));
    EXPECT_EQ(success.message,
              "A operación realizouse con éxito!\n\nEscribíronse 6 fichas en 2 follas.");
    EXPECT_EQ(read_pdf_words(output_).pages, 2);  // six cards: two pages
}

// The window starts at "to event" 99; events above it are left out, and the success
// message's count shows it. The batch tool prints the same line.
TEST_F(GenerateEndToEnd, TheSuccessMessageCountsTheCardsWrittenAndTheBatchToolToo) {
    fixture::ChampionshipDb db;
    db.championship("Campionato Galego de Inverno", "LUGO").club("LUG", "Club Natación Lugo");
    // Nine events, 96 to 104. The window's untouched range ends at 99, which keeps 96, 97, 98 and
    // 99: the four cards expected below.
    for (int number = 96; number <= 104; ++number) {
        const fixture::Event event{.eventcode = std::to_string(number) + "L",
                                   .sessionorder = number};
        db.swimmer({.registerid = number,
                    .license = std::to_string(number),
                    .givenname = "Uxía",
                    .yearofbirth = 2005})
            .event(event)
            .swim(event, number, 1, 1);
    }
    const fs::path database = fs::canonical(work_.path()) / "past_99.mdb";
    db.write(database);

    MessageSeen success;
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database.string()),
                  AnswerFile(output_.string()), AnswerMessage(wxID_OK, &success));
    EXPECT_EQ(success.message,
              "A operación realizouse con éxito!\n\nEscribíronse 4 fichas en 1 folla.");
    EXPECT_EQ(read_pdf_words(output_).pages, 1);

    const fs::path batch_pdf = work_.path() / "batch.pdf";
    // Raising the limit to 999 lets the nine cards through, and at four to a sheet they need three
    // sheets.
    const CommandResult batch = run_command({(program_dir() / "tebrio-batch").string(),
                                             database.string(), batch_pdf.string(), "--to", "999"});
    ASSERT_EQ(batch.exit_status, 0) << batch.err;
    // Standard output is compared whole, so the tool may print nothing beside this line.
    EXPECT_EQ(batch.out, "Escribíronse 9 fichas en 3 follas.\n");
    EXPECT_EQ(read_pdf_words(batch_pdf).pages, 3);
}

// A Date/Time startdate prints its day, month and full year whatever the century; a text
// one is read as it stands, day first, even when it holds a time like mdb-sql's own form.
TEST_F(GenerateEndToEnd, StartDatesPrintByTheColumnsTypeInTheWindowAndTheBatchTool) {
    struct DatedCase {
        const char* name;
        bool datetime;
        std::vector<fixture::Cell> dates;
        std::vector<std::string> lines;  // as the PDF's words give them, in card order
    };
    // The time 23:59:59 would expose rounding into the next day, and 2070 a year cut to two digits
    // and put back in the wrong century. The text date tells day first from month first: 04/03/17
    // must give 4 de marzo, not 3 de abril, and its year stays 17.
    const DatedCase cases[] = {
        {"datetime",
         true,
         {fixture::Date{1968, 12, 31, 23, 59, 59}, fixture::Date{2070, 1, 2, 10, 30, 0}},
         {"Lugo,\n0:31\n0:de\n0:decembro\n0:de\n0:1968\n",
          "Lugo,\n0:2\n0:de\n0:xaneiro\n0:de\n0:2070\n"}},
        {"text", false, {"04/03/17 10:30:00"}, {"Lugo,\n0:4\n0:de\n0:marzo\n0:de\n0:17\n"}},
    };
    for (const DatedCase& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::ChampionshipDb db;
        db.championship("Campionato Galego de Inverno", "LUGO").club("LUG", "Club Natación Lugo");
        // The column's type is what selects the reading, so it is changed for the datetime case
        // alone, and before the database is written.
        if (c.datetime) {
            db.schema("phase").set_type("startdate", fixture::ColumnType::datetime());
        }
        // One swimmer and one event per date, numbered from 1, so that sorting by event gives the
        // cards in the order of the dates.
        for (std::size_t k = 0; k < c.dates.size(); ++k) {
            const int number = static_cast<int>(k) + 1;
            const fixture::Event event{.categorycode = "C" + std::to_string(k),
                                       .sessionorder = number,
                                       .startdate = c.dates[k]};
            db.swimmer({.registerid = number,
                        .license = std::to_string(number),
                        .givenname = "Uxía",
                        .yearofbirth = 2005})
                .event(event)
                .swim(event, number, 1, 1);
        }
        const fs::path database = fs::canonical(work_.path()) / (std::string(c.name) + ".mdb");
        db.write(database);
        const fs::path window_pdf = fs::canonical(work_.path()) / (std::string(c.name) + ".pdf");
        view().cho_sort->SetSelection(1);
        wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database.string()),
                      AnswerFile(window_pdf.string()), AnswerMessage(wxID_OK));
        const std::string window_text = pdf_text(window_pdf);
        for (const std::string& line : c.lines) {
            EXPECT_THAT(window_text, HasSubstr(line));
        }
        const fs::path batch_pdf = work_.path() / (std::string(c.name) + "-batch.pdf");
        // Just the sort is passed, so the comparison below also needs the tool's default range and
        // phase to let through the same cards as the window's.
        const CommandResult batch =
            run_command({(program_dir() / "tebrio-batch").string(), database.string(),
                         batch_pdf.string(), "--sort", "1"});
        ASSERT_EQ(batch.exit_status, 0) << batch.err;
        EXPECT_EQ(pdf_text(batch_pdf), window_text);
    }
}

// The name typed without its extension still finds the earlier file; only a Yes replaces
// it, and No goes back to the save dialog with the name, where Cancel or another name
// leaves the earlier file alone.
TEST_F(GenerateEndToEnd, AnExistingOutputIsReplacedOnlyAfterYes) {
    std::ofstream(output_) << "the cards of yesterday";
    const std::string typed = (output_.parent_path() / "tokens").string();

    MessageSeen question;
    FileDialogSeen again;
    // After the No the save dialog opens a second time, and cancelling it ends the command without
    // a message box.
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(good_.string()), AnswerFile(typed),
                  AnswerMessage(wxID_NO, &question), AnswerFile("", wxID_CANCEL, &again));
    // The question is about the final name, tokens.pdf, although "tokens" was typed: the extension
    // is added before the check for an existing file.
    EXPECT_EQ(question.message,
              format_translated("The file \"{}\" already exists in the folder \"{}\".\n\n"
                                "Do you want to replace it?",
                                "tokens.pdf", output_.parent_path().string()));
    // The comparison above would also hold if both sides fell back to English, so a piece of the
    // Galician text is checked literally.
    EXPECT_THAT(question.message, HasSubstr("Quere substituílo?"));
    // Comparing under the mask ignores other style bits such as the icon. No is the default
    // button, so a stray Enter keeps the file.
    EXPECT_EQ(question.style & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
    EXPECT_TRUE(again.shown);
    EXPECT_EQ(again.file_name, "tokens.pdf");
    EXPECT_EQ(read_file(output_), "the cards of yesterday");

    const fs::path other = output_.parent_path() / "other.pdf";
    MessageSeen success;
    // The second name is free, so no further question comes before the success box.
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(good_.string()), AnswerFile(typed),
                  AnswerMessage(wxID_NO), AnswerFile(other.string()),
                  AnswerMessage(wxID_OK, &success));
    EXPECT_EQ(success.message,
              "A operación realizouse con éxito!\n\nEscribíronse 6 fichas en 2 follas.");
    EXPECT_EQ(read_pdf_words(other).pages, 2);
    EXPECT_EQ(read_file(output_), "the cards of yesterday");

    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(good_.string()), AnswerFile(typed),
                  AnswerMessage(wxID_YES), AnswerMessage(wxID_OK));
    // The old text would not read as a PDF of two pages, so this shows that the file was replaced.
    EXPECT_EQ(read_pdf_words(output_).pages, 2);
}

}  // namespace
}  // namespace tebrio::test
