// Start-up as OnInit runs it, from program folders with and without the catalogue, and the
// refusal when the same user already runs the program.

#include <gtest/gtest.h>

#include <signal.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <filesystem>
#include <map>
#include <string>

#include "catalogue/po_file.h"
#include "classes/wxp/wx_text.h"
#include "gui/gui_support.h"
#include "gui/program_process.h"
#include "platform/program_folder.h"
#include "reader_preference.h"
#include "single_app.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;

// start() fills the one application object that all tests share, so each test ends it again before
// the next can start.
class StartUp : public testing::Test {
  protected:
    void TearDown() override { end_started_app(); }

    // A program folder of its own, with or without a copy of the built catalogue.
    fs::path program_folder(bool with_catalogue) {
        // Links are resolved so that the path equals, as a string, the working folder reported
        // after start().
        const fs::path folder = fs::canonical(folder_.path());
        if (with_catalogue) {
            fs::create_directories(folder / "locale");
            fs::copy_file(program_dir() / "locale" / "messages_gl.mo",
                          folder / "locale" / "messages_gl.mo");
        }
        return folder;
    }

    TempFolder folder_;
};

// The road the preferences name is the one every generation of the run takes; one this
// platform lacks, or a name of none, is said and the platform's own road is taken.
TEST(ReaderPreference, TheStoredRoadIsTakenAndAnUnusableOneIsSaid) {
    // The first two rows leave the preferences empty or name the road usable here and must stay
    // silent; the other two name one that is missing and one that does not exist.
    const struct {
        std::string ini;
        std::string message;  // empty: no message
    } cases[] = {
        {"", ""},
        {"[database]\nreader=mdbtools\n", ""},
        {"[database]\nreader=ado\n",
         "the database cannot be read through ADO here: ADO exists only on Windows; mdbtools "
         "reads it"},
        {"[database]\nreader=jet\n",
         "The setting reader=\"jet\" names no road (ado or mdbtools): the database is read the "
         "usual way"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        wxStringInputStream text(wx_text(c.ini));
        wxFileConfig store(text);
        std::unique_ptr<ChampionshipReader> reader;
        MessageSeen seen;
        std::string console;
        // wxTEST_DIALOG fails when no dialog appears, so the silent rows make the call without it.
        // Their seen stays empty and matches the empty message.
        if (c.message.empty()) {
            console = captured_stdout([&] { reader = preferred_reader(store, "."); });
        } else {
            wxTEST_DIALOG(console = captured_stdout([&] { reader = preferred_reader(store, "."); }),
                          AnswerMessage(wxID_OK, &seen));
        }
        ASSERT_NE(reader, nullptr);
        // The same road is expected in every row: an unusable setting is reported but never leaves
        // the run without a reader.
        EXPECT_EQ(reader->road(), "mdbtools");
        EXPECT_EQ(seen.message, c.message);
        // The message goes to the console as well as into the dialog, with a line end added.
        EXPECT_EQ(console, c.message.empty() ? "" : c.message + "\n");
    }
}

TEST_F(StartUp, MakesTheProgramFolderTheWorkingFolderAndFillsTheSettings) {
    const fs::path folder = program_folder(false);
    // Starting from "/" makes sure that the working folder found below was set by start().
    fs::current_path("/");
    ASSERT_TRUE(app().start(folder.string()));
    EXPECT_EQ(working_folder(), folder.string());

    const Config& config = *app().config;
    EXPECT_EQ(config.app_path_folder, folder.string());
    EXPECT_EQ(config.language, "gl");
    EXPECT_EQ(config.app_name, "Tebrio");
    EXPECT_EQ(config.app_version, "v. 0.0.1 - 20170309");
    EXPECT_EQ(config.app_description, "Generator of referee's tokens for swimming.");
    EXPECT_FALSE(config.app_license.empty());
    // The user's id is part of the guard's name, so different users do not shut each other out.
    EXPECT_EQ(app().name, "Tebrio-" + utf8_text(wxGetUserId()));
    ASSERT_TRUE(app().instance);
    EXPECT_FALSE(app().instance->IsAnotherRunning());
    // The guard's lock lives in the home folder under the guard's name.
    EXPECT_TRUE(fs::exists(fs::path(std::getenv("HOME")) / app().name));
}

// The texts the window shows, by the text as the program writes it.
std::map<std::string, std::string> shown_texts(const View& view) {
    return {
        {"Tebrio", utf8_text(view.GetTitle())},
        {"From event:", utf8_text(view.m_staticText7->GetLabel())},
        {"Sort:", utf8_text(view.m_staticText72->GetLabel())},
        {"All", utf8_text(view.cho_phase->GetString(0))},
        {"Por pista", utf8_text(view.cho_sort->GetString(0))},
        {"Generate referee's tokens ", utf8_text(view.btn_generate->GetLabel())},
        {"Close", utf8_text(view.btn_close->GetLabel())},
        {"Generator of referee's tokens for swimming.", app().config->app_description},
    };
}

TEST_F(StartUp, WithoutTheLocaleFolderEveryTextShowsAsWritten) {
    ASSERT_TRUE(app().start(program_folder(false).string()));
    // Each key is the text as written in the code, so without a catalogue key and shown text must
    // be equal.
    for (const auto& [text, shown] : shown_texts(*app().presenter->view)) {
        EXPECT_EQ(shown, text);
    }
}

TEST_F(StartUp, TheGalicianCatalogueBesideTheProgramTranslatesTheWindow) {
    const char* const source = std::getenv("TEBRIO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::map<std::string, std::string> galician;
    for (const PoEntry& entry : read_po_file(std::string(source) + "/locale/messages_gl.po")) {
        // Leaves out the header, whose msgid is empty, and untranslated or fuzzy entries, which
        // msgfmt does not compile by default. For those the window shows the original text.
        if (!entry.msgid.empty() && !entry.msgstr.empty() && !entry.fuzzy) {
            galician[entry.msgid] = entry.msgstr;
        }
    }
    // Without these two checks an empty or untranslated catalogue would let the test pass, since
    // every text would then be expected as written.
    ASSERT_TRUE(galician.count("Generate referee's tokens "));
    ASSERT_NE(galician["Generate referee's tokens "], "Generate referee's tokens ");

    fs::current_path("/");  // the catalogue is found from the program folder, not from here
    ASSERT_TRUE(app().start(program_folder(true).string()));
    for (const auto& [text, shown] : shown_texts(*app().presenter->view)) {
        const auto translation = galician.find(text);
        EXPECT_EQ(shown, translation != galician.end() ? translation->second : text) << text;
    }
}

TEST_F(StartUp, IsRefusedWithAMessageWhileTheSameUserRunsTheProgram) {
    const fs::path home = std::getenv("HOME");
    const TempFolder console;
    // The first program gets the test's own HOME, because the guard's lock lives there; with
    // another home the two would not meet.
    ProgramProcess first(built_program(), home, "/", console.path());
    // A visible window shows that the first program is up before the second start is tried.
    ASSERT_TRUE(first.wait_for_window(std::chrono::seconds(60))) << first.err();

    MessageSeen seen;
    // Begins as true so that the false expected below must come from start().
    bool started = true;
    wxTEST_DIALOG(started = app().start(program_folder(false).string()),
                  AnswerMessage(wxID_OK, &seen));
    EXPECT_FALSE(started);
    EXPECT_EQ(seen.message, "Another instance is running.");
    EXPECT_EQ(seen.caption, "ERROR");
    EXPECT_EQ(seen.parent, nullptr);
    EXPECT_TRUE(seen.style & wxOK);
    EXPECT_FALSE(seen.style & (wxCANCEL | wxYES_NO));
    // A refused start must leave nothing behind: neither a presenter nor a top-level window.
    EXPECT_FALSE(app().presenter);
    EXPECT_TRUE(wxTopLevelWindows.empty());

    // The refusal must not disturb the first program, which still runs and ends normally when
    // asked.
    EXPECT_TRUE(first.running());
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait_for_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace tebrio::test
