// The window's choices for the meet day, driven on the real window from the build's program
// folder (Galician catalogue beside it): one heat of one event with every lane, on Letter,
// stacked for cutting, opened from the success message through the system's launcher; the
// choices back at the next start; Yes and No in the window's language.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "classes/wxp/settings_file.h"
#include "classes/wxp/wx_text.h"
#include "gui/gui_support.h"
#include "platform/translate.h"
#include "single_app.h"
#include "support/file_contents.h"
#include "support/meet_day.h"
#include "support/pdf_words.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The system's launcher for documents, in a folder put first on PATH: it writes down what it
// was asked to open.
class RecordingLauncher {
  public:
    RecordingLauncher() : old_path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const fs::path script = folder_ / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << opened_.string()
                              << ".part' && mv '" << opened_.string() << ".part' '"
                              << opened_.string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        setenv("PATH", (folder_.path().string() + ":" + old_path_).c_str(), 1);
    }
    ~RecordingLauncher() { setenv("PATH", old_path_.c_str(), 1); }
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    // What it was asked to open, once it has been within `wait`; empty if it is not.
    std::string opened(std::chrono::milliseconds wait = std::chrono::seconds(20)) const {
        pump_until([this] { return fs::exists(opened_); }, wait);
        return fs::exists(opened_) ? read_file(opened_) : std::string();
    }

  private:
    TempFolder folder_;
    const fs::path opened_ = folder_ / "opened";
    const std::string old_path_;
};

// A button's label without the mark of its access key, "&" or GTK's "_".
std::string without_mnemonic(const wxString& label) {
    std::string text = utf8_text(label);
    std::erase_if(text, [](char c) { return c == '&' || c == '_'; });
    return text;
}

class MeetDayWindow : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(app().start(program_dir().string()));
        fixture::meet_day_championship().write(database_);
    }
    void TearDown() override { end_started_app(); }

    static View& view() { return *app().presenter->view; }

    // Every lane of heat 3 of event 12 on Letter, stacked for cutting.
    static void choose_heat_3_of_event_12() {
        view().spn_from_event->SetValue(12);
        view().spn_to_event->SetValue(12);
        view().spn_from_heat->SetValue(3);
        view().spn_to_heat->SetValue(3);
        view().cho_paper->SetSelection(1);
        view().chk_empty_lanes->SetValue(true);
        view().chk_stacked->SetValue(true);
    }

    TempFolder work_;
    const fs::path database_ = fs::canonical(work_.path()) / "meet.mdb";
    const fs::path output_ = fs::canonical(work_.path()) / "heat.pdf";
};

TEST_F(MeetDayWindow, EveryLaneOfOneHeatOnLetterStackedAndOpenedFromTheSuccessMessage) {
    choose_heat_3_of_event_12();
    const RecordingLauncher launcher;
    MessageSeen success;
    wxString ok_label, open_label;
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database_.string()),
                  AnswerFile(output_.string()),
                  AnswerWith<wxMessageDialog>([&](wxMessageDialog& dialog) {
                      success.message = utf8_text(dialog.GetMessage());
                      success.style = dialog.GetMessageDialogStyle();
                      ok_label = dialog.GetYesLabel();
                      open_label = dialog.GetNoLabel();
                      return wxID_NO;
                  }));
    EXPECT_THAT(success.message, HasSubstr("Escribíronse 8 fichas en 2 follas, delas 5 para "
                                           "pistas baleiras."));
    // OK stays the default; the second button opens the PDF.
    EXPECT_FALSE(success.style & wxNO_DEFAULT);
    EXPECT_EQ(utf8_text(ok_label), "Aceptar");
    EXPECT_EQ(utf8_text(open_label), "Abrir o PDF");
    EXPECT_EQ(launcher.opened(), output_.string() + "\n");

    const PdfContent pdf = read_pdf_words(output_);
    ASSERT_EQ(pdf.pages, 2);
    EXPECT_NEAR(pdf.page_width, 612, 0.01);   // 215.9 mm
    EXPECT_NEAR(pdf.page_height, 792, 0.01);  // 279.4 mm
    // Cut at once, the two sheets fall into four piles of two: lanes 1 to 8 in order.
    std::vector<std::string> cut;
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (int page = 0; page < pdf.pages; ++page) {
            const double w = pdf.page_width / 2;
            const double h = pdf.page_height / 2;
            const std::string card = words_in(pdf, page, (quarter % 2) * w, (quarter / 2) * h,
                                              (quarter % 2 + 1) * w, (quarter / 2 + 1) * h);
            std::smatch place;
            ASSERT_TRUE(std::regex_search(card, place, std::regex(R"(SERIE: (\d+) PISTA: (\d+))")))
                << card;
            const std::string licence = card.find("L123") != std::string::npos ? " swimmer" : "";
            cut.push_back("12." + place[1].str() + "." + place[2].str() + licence);
        }
    }
    EXPECT_THAT(cut, ::testing::ElementsAre("12.3.1", "12.3.2 swimmer", "12.3.3", "12.3.4 swimmer",
                                            "12.3.5 swimmer", "12.3.6", "12.3.7", "12.3.8"));
}

TEST_F(MeetDayWindow, OKOpensNothing) {
    // Whether the presenter asks for the viewer is what counts here, so an observer stands in
    // for the launcher, which could only ever be waited for in vain.
    std::vector<std::string> asked;
    app().presenter->open_document = [&](const std::string& path) {
        asked.push_back(path);
        return true;
    };
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database_.string()),
                  AnswerFile(output_.string()), AnswerMessage(wxID_OK));
    EXPECT_TRUE(fs::exists(output_));
    EXPECT_TRUE(asked.empty());
    // Closed by Escape or by its title bar, the message opens nothing either.
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database_.string()),
                  AnswerFile(output_.string()), AnswerMessage(wxID_YES),
                  AnswerMessage(wxID_CANCEL));
    EXPECT_TRUE(asked.empty());
}

TEST_F(MeetDayWindow, TheChoicesComeBackAtTheNextStart) {
    choose_heat_3_of_event_12();
    view().cho_sort->SetSelection(1);
    wxTEST_DIALOG(click(view().btn_generate), AnswerFile(database_.string()),
                  AnswerFile(output_.string()), AnswerMessage(wxID_OK));
    end_started_app(/*keep_settings=*/true);
    // One preferences file with the road that reads the database, in the test's home.
    EXPECT_EQ(SettingsFile::user_file("tebrio"), std::string(std::getenv("HOME")) + "/.tebrio");
    EXPECT_THAT(read_file(SettingsFile::user_file("tebrio")), HasSubstr("[main]"));

    ASSERT_TRUE(app().start(program_dir().string()));
    EXPECT_EQ(view().spn_from_event->GetValue(), 12);
    EXPECT_EQ(view().spn_to_event->GetValue(), 12);
    EXPECT_EQ(view().spn_from_heat->GetValue(), 3);
    EXPECT_EQ(view().spn_to_heat->GetValue(), 3);
    EXPECT_EQ(view().cho_sort->GetSelection(), 1);
    EXPECT_EQ(view().cho_paper->GetSelection(), 1);
    EXPECT_TRUE(view().chk_empty_lanes->GetValue());
    EXPECT_TRUE(view().chk_stacked->GetValue());

    // Changed and closed without a generation, they are kept too.
    view().spn_to_heat->SetValue(999);
    view().chk_stacked->SetValue(false);
    click(view().btn_close);
    end_started_app(/*keep_settings=*/true);
    ASSERT_TRUE(app().start(program_dir().string()));
    EXPECT_EQ(view().spn_to_heat->GetValue(), 999);
    EXPECT_FALSE(view().chk_stacked->GetValue());
    EXPECT_EQ(view().get_values().to_heat, std::nullopt);  // the range's end takes every heat
}

TEST_F(MeetDayWindow, ASettingsFileWithValuesOutOfRangeLeavesTheDesignedOnes) {
    end_started_app();
    std::ofstream(SettingsFile::user_file("tebrio"))
        << "[main]\nfrom_event=5000\nto_event=abc\nphase=7\npaper=1\nstacked=2\n";
    ASSERT_TRUE(app().start(program_dir().string()));
    EXPECT_EQ(view().spn_from_event->GetValue(), 0);
    EXPECT_EQ(view().spn_to_event->GetValue(), 99);
    EXPECT_EQ(view().cho_phase->GetSelection(), 0);
    EXPECT_EQ(view().cho_paper->GetSelection(), 1);
    EXPECT_FALSE(view().chk_stacked->GetValue());
}

TEST_F(MeetDayWindow, YesAndNoSpeakTheWindowsLanguage) {
    wxString yes, no;
    wxTEST_DIALOG(view().msg.question("?"), AnswerWith<wxMessageDialog>([&](wxMessageDialog& d) {
                      yes = d.GetYesLabel();
                      no = d.GetNoLabel();
                      return wxID_YES;
                  }));
    EXPECT_EQ(without_mnemonic(yes), "Si");
    EXPECT_EQ(without_mnemonic(no), "Non");

    // The question before a file is replaced, too.
    std::ofstream(output_) << "yesterday";
    wxTEST_DIALOG(view().msg.save_file("", "pdf", "heat"), AnswerFile(output_.string()),
                  AnswerWith<wxMessageDialog>([&](wxMessageDialog& d) {
                      yes = d.GetYesLabel();
                      return wxID_YES;
                  }));
    EXPECT_EQ(without_mnemonic(yes), "Si");
}

TEST_F(MeetDayWindow, TheNewRowsFitInsideTheWindowAboveItsButtons) {
    pump_for(std::chrono::milliseconds(100));
    const wxSize client = view().GetClientSize();
    const int buttons_top = view().btn_about->GetPosition().y;
    for (wxWindow* const control : std::initializer_list<wxWindow*>{
             view().spn_from_heat, view().spn_to_heat, view().cho_paper, view().chk_empty_lanes,
             view().chk_stacked, view().btn_generate}) {
        const wxRect rect = control->GetRect();
        EXPECT_GE(rect.GetLeft(), 0);
        EXPECT_LE(rect.GetRight(), client.x);
        EXPECT_LE(rect.GetBottom(), buttons_top) << utf8_text(control->GetName());
    }
    EXPECT_EQ(view().GetSize().x, 479);
}

}  // namespace
}  // namespace tebrio::test
