// The generate command through its button, with its dialogs answered and the console
// captured.

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/started_window.h"
#include "platform/program_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;

// What the presenter handed to the report step, and the state around that call.
struct ReportCall {
    std::string dbs_path;
    std::string report_path;
    int from_event = -1;
    int to_event = -1;
    std::optional<Phase> phase;
    std::optional<SortOrder> sort_order;
    // The process's working folder at the moment of the call, which the dialogs change as files
    // are chosen.
    std::string working_folder;
    bool busy = false;
};

// Drives the button with the report step replaced by a recorder, so the tests see exactly what the
// presenter passes on. A test that does not call observe_report() runs the real report.
class Generate : public StartedWindow {
  protected:
    void SetUp() override {
        StartedWindow::SetUp();
        // The database, the output and the program each have a folder of their own, so a dialog
        // opened in the wrong one shows up in the comparisons.
        fs::create_directories(databases_ / "meet");
        fs::create_directories(output_);
        database_ = (databases_ / "meet" / "champ.mdb").string();
        // Enough for the recorder, which never opens the file, and just what the test of the real
        // report needs in order to fail.
        std::ofstream(database_) << "not a database";
    }

    // Puts an observer in place of the token collection's report.
    void observe_report(std::function<void()> then = [] {}) {
        // The recorder keeps a pointer to the fixture, and each call adds to calls_. The working
        // folder and the busy state are read inside the call because both may change once it
        // returns.
        presenter().report = [this, then](const std::string& dbs_path,
                                          const std::string& report_path, const Choices& chosen) {
            calls_.push_back(ReportCall{dbs_path, report_path, chosen.from_event, chosen.to_event,
                                        chosen.phase, chosen.sort_order, working_folder(),
                                        wxIsBusy()});
            // Runs after the call is recorded, so an observer that throws still leaves its entry
            // in calls_.
            then();
            // These made-up counts come back in the success message as "Written 3 cards on 1
            // sheet."
            return GenerationSummary{3, 1};
        };
    }

    // The event is processed before click() returns, so the dialogs open and are answered inside
    // this call.
    void press_generate() { click(view().btn_generate); }

    std::vector<ReportCall> calls_;
    TempFolder work_;
    // Links are resolved because these paths are compared as text with the working folder the
    // system reports.
    const fs::path databases_ = fs::canonical(work_.path()) / "databases";
    const fs::path output_ = fs::canonical(work_.path()) / "out";
    std::string database_;
};

TEST_F(Generate, FreshStartHandsOnTheDefaultsAndTheChosenFiles) {
    observe_report();
    FileDialogSeen database_dialog, save_dialog;
    MessageSeen success;
    std::string console;
    // The capture sits inside the macro, so it covers the whole command, dialogs included, and
    // ends before the expectations run.
    wxTEST_DIALOG(console = captured_stdout([&] { press_generate(); }),
                  AnswerFile(database_, wxID_OK, &database_dialog),
                  AnswerFile((output_ / "tokens").string(), wxID_OK, &save_dialog),
                  AnswerMessage(wxID_OK, &success));

    // Fatal, as calls_[0] is read next.
    ASSERT_EQ(calls_.size(), 1u);
    const ReportCall& call = calls_[0];
    EXPECT_EQ(call.dbs_path, database_);
    EXPECT_EQ(call.report_path, (output_ / "tokens.pdf").string());
    EXPECT_EQ(call.from_event, 0);
    EXPECT_EQ(call.to_event, 99);
    EXPECT_EQ(call.phase, Phase::all);
    EXPECT_EQ(call.sort_order, SortOrder::by_lane);
    EXPECT_TRUE(call.busy);
    // The save dialog's wxFD_CHANGE_DIR has moved the process here by the time the report runs.
    EXPECT_EQ(call.working_folder, output_.string());
    // The busy cursor must be gone once the command ends, not just while the success box is up.
    EXPECT_FALSE(wxIsBusy());

    // The database dialog opens in the program folder, the save dialog in the database's.
    EXPECT_EQ(database_dialog.working_folder, folder().string());
    EXPECT_EQ(database_dialog.directory, folder().string());
    EXPECT_EQ(database_dialog.message, "Browse...");
    EXPECT_EQ(database_dialog.wildcard,
              "Championship files (*.mdb, *.lef, *.lxf)|*.mdb;*.lef;*.lxf|"
              "Modelos Licenzas (*.mdb)|*.mdb|Lenex files (*.lef, *.lxf)|*.lef;*.lxf");
    EXPECT_EQ(database_dialog.file_name, "");
    EXPECT_EQ(database_dialog.style & (wxFD_OPEN | wxFD_CHANGE_DIR), wxFD_OPEN | wxFD_CHANGE_DIR);
    // Without this flag the dialog does not insist on an existing file, so a wrong name is left
    // for the report step to reject.
    EXPECT_FALSE(database_dialog.style & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(save_dialog.working_folder, (databases_ / "meet").string());
    EXPECT_EQ(save_dialog.directory, (databases_ / "meet").string());
    EXPECT_EQ(save_dialog.message, "Save as...");
    EXPECT_EQ(save_dialog.file_name, "referee_tokens");
    EXPECT_EQ(save_dialog.wildcard, "File pdf (*.pdf)|*.pdf");
    EXPECT_EQ(save_dialog.style & (wxFD_SAVE | wxFD_CHANGE_DIR), wxFD_SAVE | wxFD_CHANGE_DIR);
    // The program puts its own question, on the name with .pdf added. The toolkit's prompt would
    // ask a second time, so it has to stay off.
    EXPECT_FALSE(save_dialog.style & wxFD_OVERWRITE_PROMPT);

    EXPECT_EQ(success.message, "The operation was successful!\n\nWritten 3 cards on 1 sheet.");
    EXPECT_EQ(success.caption, "Tebrio");
    // The box belongs to the window, which keeps it in front.
    EXPECT_EQ(success.parent, &view());
    // OK (Yes, the default) beside the button that opens the PDF.
    EXPECT_EQ(success.style & (wxICON_INFORMATION | wxYES_NO), wxICON_INFORMATION | wxYES_NO);
    EXPECT_FALSE(success.style & wxNO_DEFAULT);

    EXPECT_EQ(console, folder().string() + "\n");
    // The output file's folder stays the working folder until the next generation.
    EXPECT_EQ(working_folder(), output_.string());
}

TEST_F(Generate, PassesTheUsersChoicesUncheckedAndInOrder) {
    observe_report();
    view().spn_from_event->SetValue(12);
    view().spn_to_event->SetValue(3);  // a range the wrong way round goes on as it is
    // Position 2 of the phase list must arrive as preliminaries and position 1 of the sort list as
    // by_event, so reordering either list breaks this test.
    view().cho_phase->SetSelection(2);
    view().cho_sort->SetSelection(1);
    wxTEST_DIALOG(press_generate(), AnswerFile(database_),
                  AnswerFile((output_ / "Final.PDF").string()), AnswerMessage(wxID_OK));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].from_event, 12);
    EXPECT_EQ(calls_[0].to_event, 3);
    EXPECT_EQ(calls_[0].phase, Phase::preliminaries);
    EXPECT_EQ(calls_[0].sort_order, SortOrder::by_event);
    // "Final.PDF" becomes "Final.pdf": the extension is put in lower case, not added twice.
    EXPECT_EQ(calls_[0].report_path, (output_ / "Final.pdf").string());
}

TEST_F(Generate, CancelledDatabaseDialogEndsQuietlyAfterOneConsoleLine) {
    observe_report();
    // Starting somewhere else makes the last check count: the command has to move to the program
    // folder by itself, even if the user then cancels.
    fs::current_path(output_);
    std::string console;
    wxTEST_DIALOG(console = captured_stdout([&] { press_generate(); }),
                  AnswerFile("", wxID_CANCEL));
    EXPECT_EQ(console, folder().string() + "\n");
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(working_folder(), folder().string());
}

TEST_F(Generate, CancelledSaveDialogWritesNothingAndTheNextGenerationWorks) {
    observe_report();
    wxTEST_DIALOG(press_generate(), AnswerFile(database_), AnswerFile("", wxID_CANCEL));
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(fs::is_empty(output_));
    // A cancelled dialog must not leave the window disabled behind it.
    EXPECT_TRUE(view().IsEnabled());

    // The next generation starts again from the program folder.
    FileDialogSeen database_dialog, save_dialog;
    wxTEST_DIALOG(press_generate(), AnswerFile(database_, wxID_OK, &database_dialog),
                  AnswerFile((output_ / "again.pdf").string(), wxID_OK, &save_dialog),
                  AnswerMessage(wxID_OK));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].report_path, (output_ / "again.pdf").string());
    EXPECT_EQ(database_dialog.directory, folder().string());
    EXPECT_EQ(save_dialog.directory, (databases_ / "meet").string());
}

TEST_F(Generate, EachGenerationStartsFromTheProgramFolderAgain) {
    observe_report();
    const fs::path other = databases_ / "other";
    fs::create_directories(other);
    const std::string second_database = (other / "b.mdb").string();
    // Leaves the working folder at the output folder, so the second generation has something to
    // return from.
    wxTEST_DIALOG(press_generate(), AnswerFile(database_), AnswerFile((output_ / "a").string()),
                  AnswerMessage(wxID_OK));
    FileDialogSeen database_dialog, save_dialog;
    std::string console;
    wxTEST_DIALOG(console = captured_stdout([&] { press_generate(); }),
                  AnswerFile(second_database, wxID_OK, &database_dialog),
                  AnswerFile((output_ / "b").string(), wxID_OK, &save_dialog),
                  AnswerMessage(wxID_OK));
    EXPECT_EQ(console, folder().string() + "\n");
    EXPECT_EQ(database_dialog.directory, folder().string());
    // The save dialog follows the database chosen this time, not the one from the first
    // generation.
    EXPECT_EQ(save_dialog.directory, other.string());
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[1].dbs_path, second_database);
}

// Splits at each line feed and drops whatever follows the last one: "a\nb\nc" gives "a" and "b".
// Empty lines are kept, and an empty text gives no lines.
std::vector<std::string> console_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The real token collection, on a file that is no database: the command ends with the
// failure on the console and in an error box, and the window goes on working.
TEST_F(Generate, FailedReportEndsTheCommandWithTheErrorShownAndNoSuccess) {
    MessageSeen error;
    std::string console;
    wxTEST_DIALOG(console = captured_stdout([&] { press_generate(); }), AnswerFile(database_),
                  AnswerFile((output_ / "tokens").string()), AnswerMessage(wxID_OK, &error));
    EXPECT_EQ(error.caption, "error");
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix. Its length is the 7 used below, and a longer message means that some reason follows
    // it.
    ASSERT_EQ(error.message.rfind("Error: ", 0), 0u) << error.message;
    EXPECT_GT(error.message.size(), 7u);
    EXPECT_EQ(error.parent, &view());
    EXPECT_TRUE(error.style & wxICON_INFORMATION);
    const std::vector<std::string> lines = console_lines(console);
    // With fewer than two lines, the first and the last would be the same one. Lines between them
    // are allowed and not checked.
    ASSERT_GE(lines.size(), 2u) << console;
    EXPECT_EQ(lines.front(), folder().string());
    std::string one_line = error.message.substr(7);
    // The console gets the reason on a single line, with blanks where the box has line breaks.
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    EXPECT_EQ(lines.back(), one_line);
    EXPECT_FALSE(fs::exists(output_ / "tokens.pdf"));
    EXPECT_FALSE(wxIsBusy());

    // The recorder takes over now, so this second run tests just that the window still accepts a
    // command after the failure.
    observe_report();
    wxTEST_DIALOG(press_generate(), AnswerFile(database_), AnswerFile((output_ / "x").string()),
                  AnswerMessage(wxID_OK));
    EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(Generate, AnyOtherFailureEndsOnlyTheCommandToo) {
    // A plain runtime_error from the report step must be caught like the real failure. Its line
    // break shows the two forms: kept in the box, a blank on the console.
    observe_report([] { throw std::runtime_error("disk full\nat sector 7"); });
    MessageSeen error;
    std::string console;
    wxTEST_DIALOG(console = captured_stdout([&] { press_generate(); }), AnswerFile(database_),
                  AnswerFile((output_ / "t").string()), AnswerMessage(wxID_OK, &error));
    EXPECT_EQ(error.message, "Error: disk full\nat sector 7");
    EXPECT_EQ(console, folder().string() + "\ndisk full at sector 7\n");
    // The window outlives the exception.
    EXPECT_TRUE(presenter().view);
    EXPECT_FALSE(wxIsBusy());
}

}  // namespace
}  // namespace tebrio::test
