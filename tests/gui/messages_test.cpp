// The dialog helper: each operation's dialog, as it opens, and the result of its answer.

#include <gtest/gtest.h>

#include <wx/choicdlg.h>
#include <wx/frame.h>
#include <wx/stdpaths.h>
#include <wx/textdlg.h>

#include <filesystem>
#include <functional>
#include <string>

#include "classes/wxp/messages.h"
#include "classes/wxp/wx_text.h"
#include "gui/gui_support.h"
#include "platform/program_folder.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;

// Every test runs with an owner frame on screen and with the process standing in "start", while
// the files it picks lie in the sibling "chosen". Since the two folders differ, the working folder
// afterwards tells whether an operation followed the choice or stayed where it was.
class Dialogs : public testing::Test {
  protected:
    // The folders are made before the move, because fs::current_path throws when its target does
    // not exist. The working folder belongs to the whole process, so it is set anew for each test,
    // whatever the one before left.
    void SetUp() override {
        owner_ = new wxFrame(nullptr, wxID_ANY, "Owner");
        owner_->Show();
        fs::create_directories(start_);
        fs::create_directories(chosen_);
        fs::current_path(start_);
    }
    // Destroy() on a frame only queues it for deletion, which takes place once events are handled.
    // The short pump gives that a chance to happen before the next test opens its own frame.
    void TearDown() override {
        owner_->Destroy();
        pump_for(std::chrono::milliseconds(20));
    }

    Messages msg() const { return Messages(owner_); }

    wxFrame* owner_ = nullptr;

    TempFolder temp_;
    // Resolved through symbolic links, because the system reports the working folder that way and
    // the tests compare paths as plain strings. The declaration order matters here: root_ needs
    // temp_, and start_ and chosen_ need root_.
    const fs::path root_ = fs::canonical(temp_.path());
    const fs::path start_ = root_ / "start";
    const fs::path chosen_ = root_ / "chosen";
};

// One row of the table below. The operation turns whatever its method gives back into a string, so
// that methods returning nothing, a button id or a bool can share one test body.
struct MessageCase {
    const char* name;
    std::function<std::string(Messages&)> operation;
    int answer;
    std::string message;
    std::string caption;
    long style;  // the icon and buttons expected
    // False expects a null parent, while the caption is still compared as in the other rows.
    bool child_of_owner;
    std::string result;
};

class MessageDialogs : public Dialogs, public testing::WithParamInterface<MessageCase> {};

TEST_P(MessageDialogs, ShowTheirTextUnderTheirCaptionAndGiveTheAnswer) {
    const MessageCase& c = GetParam();
    MessageSeen seen;
    std::string result;
    // A named object, because the operation takes a non-const reference, which the temporary from
    // msg() could not bind to.
    Messages messages = msg();
    // The call blocks in its modal dialog until the hook answers it, so result is set only after
    // seen has been filled.
    wxTEST_DIALOG(result = c.operation(messages), AnswerMessage(c.answer, &seen));
    EXPECT_EQ(seen.message, c.message);
    EXPECT_EQ(seen.caption, c.caption);
    // Only the icon and button bits are compared. Other bits the dialog may carry, such as
    // centring, are masked off and cannot fail a row.
    const long kinds = wxICON_MASK | wxOK | wxCANCEL | wxYES_NO;
    EXPECT_EQ(seen.style & kinds, c.style);
    EXPECT_EQ(seen.parent, c.child_of_owner ? static_cast<wxWindow*>(owner_) : nullptr);
    EXPECT_EQ(result, c.result);
}

// Lets a button id stand in the result column: wxID_OK, which is 5100, becomes "5100" both in the
// operation and in the expectation.
std::string code(int id) {
    return std::to_string(id);
}

// success() has its result thrown away by the comma operator, so "done" shows only that the call
// came back. The two question rows that differ only in their answer pin both values of the bool.
// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, MessageDialogs,
    testing::Values(
        MessageCase{"success", [](Messages& m) { return m.success(), std::string("done"); },
                    wxID_OK, "The operation was successful!", "Owner", wxICON_INFORMATION | wxOK,
                    true, "done"},
        MessageCase{"warning", [](Messages& m) { return code(m.warning("Careful")); }, wxID_OK,
                    "Careful", "Owner", wxICON_WARNING | wxOK, true, code(wxID_OK)},
        // without a parent, yet under the window's title
        MessageCase{"warning_without_parent",
                    [](Messages& m) { return code(m.warning("Careful", true)); }, wxID_OK,
                    "Careful", "Owner", wxICON_WARNING | wxOK, false, code(wxID_OK)},
        MessageCase{"error", [](Messages& m) { return code(m.error("boom")); }, wxID_OK,
                    "Error: boom", "error", wxICON_INFORMATION | wxOK, true, code(wxID_OK)},
        MessageCase{"error_without_message", [](Messages& m) { return code(m.error()); }, wxID_OK,
                    "Error: ", "error", wxICON_INFORMATION | wxOK, true, code(wxID_OK)},
        MessageCase{"information", [](Messages& m) { return code(m.information("Note")); }, wxID_OK,
                    "Note", "Owner", wxICON_INFORMATION | wxOK, true, code(wxID_OK)},
        MessageCase{"question_yes",
                    [](Messages& m) { return std::string(m.question("Go?") ? "yes" : "no"); },
                    wxID_YES, "Go?", "Owner", wxICON_QUESTION | wxYES_NO, true, "yes"},
        MessageCase{"question_no",
                    [](Messages& m) { return std::string(m.question("Go?") ? "yes" : "no"); },
                    wxID_NO, "Go?", "Owner", wxICON_QUESTION | wxYES_NO, true, "no"},
        MessageCase{
            "question_with_title",
            [](Messages& m) { return std::string(m.question("Go?", "Ask") ? "yes" : "no"); },
            wxID_YES, "Go?", "Ask", wxICON_QUESTION | wxYES_NO, true, "yes"}),
    [](const testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

// The toolkit spells no file type of its own: the window hands them over.
TEST_F(Dialogs, FileToReadOpensInTheGivenFolderOrTheDocumentsFolderWithTheGivenTypes) {
    // Each type gives a label and its patterns. In the wildcard the patterns are joined by ";" and
    // everything else by "|", so these two types make four fields: label, "*.png;*.jpg", label,
    // "*.txt".
    const std::vector<FileType> types = {{"Pictures (*.png, *.jpg)", {"*.png", "*.jpg"}},
                                         {"Texts", {"*.txt"}}};
    FileDialogSeen seen;
    wxTEST_DIALOG(msg().choose_file_to_read(types), AnswerFile("", wxID_CANCEL, &seen));
    // No folder was given, so the documents folder is expected even though the process stands in
    // "start".
    EXPECT_EQ(seen.directory, utf8_text(wxStandardPaths::Get().GetDocumentsDir()));
    EXPECT_EQ(seen.message, "Browse...");
    EXPECT_EQ(seen.wildcard, "Pictures (*.png, *.jpg)|*.png;*.jpg|Texts|*.txt");
    EXPECT_EQ(working_folder(), start_.string());  // Cancel changes nothing

    std::optional<std::string> path;
    const std::string file = (chosen_ / "champ.mdb").string();  // need not exist
    // The folder given only decides where the dialog opens; the working folder ends up as that of
    // the chosen file. Three different folders keep the two effects apart: opened in root_, chosen
    // in chosen_, started from start_.
    wxTEST_DIALOG(path = msg().choose_file_to_read(types, root_.string()),
                  AnswerFile(file, wxID_OK, &seen));
    EXPECT_EQ(seen.directory, root_.string());
    EXPECT_EQ(path, file);
    EXPECT_EQ(working_folder(), chosen_.string());
}

// The first three strings after the name go into save_file, chosen is the name the user picks
// inside the "chosen" folder, and the last three are what must come out. An empty message stands
// for the default prompt "Save as...".
struct SaveCase {
    const char* name;
    std::string message;
    std::string filter;
    std::string proposed;
    std::string chosen;
    std::string prompt;
    std::string wildcard;
    std::string returned;
};

class SaveDialog : public Dialogs, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveDialog, OpensInTheWorkingFolderAndNormalisesTheChosenName) {
    const SaveCase& c = GetParam();
    FileDialogSeen seen;
    std::optional<ChosenFile> file;
    wxTEST_DIALOG(file = msg().save_file(c.message, c.filter, c.proposed),
                  AnswerFile((chosen_ / c.chosen).string(), wxID_OK, &seen));
    EXPECT_EQ(seen.directory, start_.string());
    EXPECT_EQ(seen.message, c.prompt);
    EXPECT_EQ(seen.wildcard, c.wildcard);
    EXPECT_EQ(seen.file_name, c.proposed);
    // The overwrite flag is in the mask but not in the expected value, so the row fails if the
    // dialog starts asking before it replaces a file.
    EXPECT_EQ(seen.style & (wxFD_SAVE | wxFD_CHANGE_DIR | wxFD_OVERWRITE_PROMPT),
              wxFD_SAVE | wxFD_CHANGE_DIR);
    // Stops the test here, since the lines below would dereference an empty optional.
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, c.returned);
    EXPECT_EQ(file->folder, chosen_.string());
    // The path must carry the normalised name rather than the one typed: "report" with the filter
    // "pdf" gives a path ending in "/report.pdf".
    EXPECT_EQ(file->path, chosen_.string() + "/" + c.returned);
    EXPECT_EQ(working_folder(), chosen_.string());
}

// The filter "*" is the exception to adding an extension: its wildcard is "*.*" and "notes.TXT"
// comes back untouched, capitals included.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDialog,
    testing::Values(
        SaveCase{"pdf", "", "pdf", "referee_tokens", "report", "Save as...",
                 "File pdf (*.pdf)|*.pdf", "report.pdf"},
        SaveCase{"wrong_case", "Where to?", "pdf", "", "reportPDF", "Where to?",
                 "File pdf (*.pdf)|*.pdf", "repor.pdf"},
        // a filter in capitals: the wildcard shows it as given, the name ends in lower case
        SaveCase{"capital_filter", "", "PDF", "", "report", "Save as...", "File PDF (*.PDF)|*.PDF",
                 "report.pdf"},
        SaveCase{"any_file", "", "*", "", "notes.TXT", "Save as...", "File * (*.*)|*.*",
                 "notes.TXT"}),
    [](const testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

TEST_F(Dialogs, CancelledSaveDialogGivesNothingAndStaysInTheFolder) {
    std::optional<ChosenFile> file;
    wxTEST_DIALOG(file = msg().save_file("", "pdf", "x"), AnswerFile("", wxID_CANCEL));
    EXPECT_FALSE(file);
    EXPECT_EQ(working_folder(), start_.string());
}

TEST_F(Dialogs, EntryGivesTheTextTypedOrNothing) {
    std::optional<std::string> typed;
    std::string title, preset;
    // The lambda runs while the dialog is up, so it has to read the preset before SetValue
    // replaces it. The result must then be "Vigo", not the "Lugo" that was offered.
    wxTEST_DIALOG(typed = msg().entry("Venue", "Where?", "Lugo"),
                  AnswerWith<wxTextEntryDialog>([&](wxTextEntryDialog& dialog) {
                      title = utf8_text(dialog.GetTitle());
                      preset = utf8_text(dialog.GetValue());
                      dialog.SetValue("Vigo");
                      return wxID_OK;
                  }));
    EXPECT_EQ(title, "Venue");
    EXPECT_EQ(preset, "Lugo");
    EXPECT_EQ(typed, "Vigo");

    // typed still holds "Vigo" and preset "Lugo" from the first dialog, so the empty values
    // expected below can only come from this call.
    wxTEST_DIALOG(typed = msg().entry("Venue", "Where?"),
                  AnswerWith<wxTextEntryDialog>([&](wxTextEntryDialog& dialog) {
                      preset = utf8_text(dialog.GetValue());
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(preset, "");
    EXPECT_FALSE(typed);
}

TEST_F(Dialogs, ChoicesGiveTheChosenIndexAndTextOrKey) {
    std::string caption;
    // Selections count from zero, so 1 is the second entry. The same answer serves choice and
    // choice_cd, which differ in what they make of it.
    const auto choose_second = [&](wxSingleChoiceDialog& dialog) {
        caption = utf8_text(dialog.GetTitle());
        dialog.SetSelection(1);
        return wxID_OK;
    };
    std::optional<std::pair<int, std::string>> chosen;
    wxTEST_DIALOG(chosen = msg().choice("Pick", "Which?", {"a", "b", "c"}),
                  AnswerWith<wxSingleChoiceDialog>(choose_second));
    EXPECT_EQ(caption, "Owner");
    EXPECT_EQ(chosen, std::make_pair(1, std::string("b")));

    std::optional<std::string> key;
    // The pairs are label and key: selecting "Event" gives back "2", the key, and not the label on
    // show.
    wxTEST_DIALOG(key = msg().choice_cd("Pick", "Which?", {{"Lane", "1"}, {"Event", "2"}}),
                  AnswerWith<wxSingleChoiceDialog>(choose_second));
    EXPECT_EQ(key, "2");

    // key holds "2" from the dialog before, so Cancel has to empty it for the check to pass.
    wxTEST_DIALOG(key = msg().choice_cd("Pick", "Which?", {{"Lane", "1"}}),
                  AnswerWith<wxSingleChoiceDialog>([](auto&) { return wxID_CANCEL; }));
    EXPECT_FALSE(key);
}

TEST_F(Dialogs, ResourceAndOpenDialogsFollowTheChosenFolder) {
    FileDialogSeen seen;
    std::optional<std::pair<std::string, std::string>> resource;
    wxTEST_DIALOG(resource = msg().select_res(),
                  AnswerFile((chosen_ / "cards.res").string(), wxID_OK, &seen));
    EXPECT_EQ(seen.message, "Browse...");
    EXPECT_EQ(seen.wildcard, "File RES (*.res)|*.res");
    EXPECT_EQ(seen.directory, start_.string());
    EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_CHANGE_DIR), wxFD_OPEN | wxFD_CHANGE_DIR);
    // Here the folder comes back with a closing "/" and the name apart, unlike ChosenFile, whose
    // folder has no slash at the end.
    EXPECT_EQ(resource, std::make_pair(chosen_.string() + "/", std::string("cards.res")));
    EXPECT_EQ(working_folder(), chosen_.string());

    // open_file moves to the folder it is given before its dialog opens
    std::optional<ChosenFile> opened;
    // The dialog before left the process in chosen_, so finding start_ as the working folder while
    // this one is open proves that open_file moved there itself. Accepting the file then moves it
    // back to chosen_.
    wxTEST_DIALOG(opened = msg().open_file("Open list", "txt", start_.string()),
                  AnswerFile((chosen_ / "list.TXT").string(), wxID_OK, &seen));
    EXPECT_EQ(seen.working_folder, start_.string());
    EXPECT_EQ(seen.directory, start_.string());
    EXPECT_EQ(seen.message, "Open list");
    EXPECT_EQ(seen.wildcard, "File txt (*.txt)|*.txt");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->path, chosen_.string() + "/list.TXT");  // the name as chosen
    EXPECT_EQ(opened->folder, chosen_.string());
    EXPECT_EQ(opened->name, "list.TXT");
    EXPECT_EQ(working_folder(), chosen_.string());

    // Without arguments the prompt and the filter take their defaults, and Cancel must empty
    // opened, which still holds the last file.
    wxTEST_DIALOG(opened = msg().open_file(), AnswerFile("", wxID_CANCEL, &seen));
    EXPECT_EQ(seen.message, "Browse...");
    EXPECT_EQ(seen.wildcard, "File * (*.*)|*.*");
    EXPECT_FALSE(opened);
}

TEST_F(Dialogs, FolderDialogMakesTheChosenFolderTheWorkingFolder) {
    std::string message;
    std::optional<std::string> folder;
    wxTEST_DIALOG(folder = msg().select_folder(), AnswerWith<wxDirDialog>([&](wxDirDialog& dialog) {
                      message = utf8_text(dialog.GetMessage());
                      // GTK's dialog hands its native chooser the path and reads the
                      // answer back from it only when the user accepts on screen; the
                      // common part is where the answer is kept.
                      dialog.wxDirDialogBase::SetPath(wx_text(chosen_.string()));
                      return wxID_OK;
                  }));
    EXPECT_EQ(message, "Select a folder");
    EXPECT_EQ(folder, chosen_.string());
    EXPECT_EQ(working_folder(), chosen_.string());

    // folder still holds the first choice, so an empty result shows that Cancel was passed on. The
    // working folder stays at chosen_, where the accepted dialog had put it.
    wxTEST_DIALOG(folder = msg().select_folder(),
                  AnswerWith<wxDirDialog>([](auto&) { return wxID_CANCEL; }));
    EXPECT_FALSE(folder);
    EXPECT_EQ(working_folder(), chosen_.string());
}

TEST_F(Dialogs, NotificationReturnsAtOnceWithoutAModalDialog) {
    // With no dialog expected, any modal dialog fails the test.
    GtestModalHook no_dialog;
    msg().success_notificantion();
    no_dialog.CheckUnmetExpectations();
}

}  // namespace
}  // namespace tebrio::test
