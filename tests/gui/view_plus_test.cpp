// The window helper: starting a window from a settings store, its variables, writing the
// store back, the choice services, and finding a window by name.

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/sstream.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "classes/wxp/view_plus.h"
#include "classes/wxp/win_control.h"
#include "classes/wxp/wx_text.h"
#include "gui/gui_support.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;

// wxFileConfig parses the whole stream in its constructor, so the local stream may end with this
// function. The caller owns the store and must keep it alive for as long as ViewPlus::shared_prefs
// points to it.
std::unique_ptr<wxFileConfig> store_from(const std::string& ini) {
    wxStringInputStream text(wx_text(ini));
    return std::make_unique<wxFileConfig>(text);
}

// ViewPlus keeps its store, folder, file name and icon source in static members, so what one test
// sets would reach the next. The fixture gives each test a new frame and puts those statics back
// afterwards.
class WindowHelper : public testing::Test {
  protected:
    // The name "lanes" matters more than the title: it is the section the tests read and write in
    // the store, and the name the window lookup searches for. The frame starts hidden, so a test
    // that needs it on screen must show it.
    void SetUp() override {
        window_ = new wxFrame(nullptr, wxID_ANY, "Lanes", wxDefaultPosition, wxSize(300, 200));
        window_->SetName("lanes");
        program_icon_source_ = ViewPlus::app_icon_source;
    }
    // A test's local store is already gone when this runs, so shared_prefs must be cleared before
    // anything else can use it. Destroying a top-level window only queues its deletion; the short
    // pump gives the event loop time to carry it out before the next test.
    void TearDown() override {
        ViewPlus::shared_prefs = nullptr;
        ViewPlus::app_path_folder.reset();
        ViewPlus::file_name.reset();
        ViewPlus::app_icon_source = program_icon_source_;
        if (window_ != nullptr) {
            window_->Destroy();
        }
        pump_for(std::chrono::milliseconds(20));
    }

    // Owned by wxWidgets, not by the fixture. A test that lets stop destroy the window must set
    // this to null, or TearDown would call Destroy on it again.
    wxFrame* window_ = nullptr;
    std::function<wxIcon()> program_icon_source_;
};

// The picture itself is of no interest. The side length is what a test recognises the icon by,
// such as 24 in the first test.
wxIcon plain_icon(int side) {
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(wxImage(side, side)));
    return icon;
}

TEST_F(WindowHelper, EmptyStoreCentresTheWindowAtItsOwnSizeWithTheIcon) {
    ViewPlus::app_icon_source = [] { return plain_icon(24); };
    ViewPlus helper(window_);
    const std::string console = captured_stdout([&] { helper.start(); });
    EXPECT_EQ(console, "");
    EXPECT_TRUE(window_->IsShown());
    EXPECT_EQ(window_->GetSize(), wxSize(300, 200));
    const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(window_)).GetClientArea();
    const wxRect frame = window_->GetRect();
    // GetRight is the last column inside the frame, hence the extra 1. On an area 1000 wide
    // starting at 0, a frame 300 wide at x 350 has its right edge at 649, which leaves 350 on the
    // left and 1000 - 649 - 1 = 350 on the right. The tolerance of 1 allows for an odd remainder.
    EXPECT_NEAR(frame.x - screen.x, screen.width - frame.GetRight() - 1, 1);
    EXPECT_NEAR(frame.y - screen.y, screen.height - frame.GetBottom() - 1, 1);
    EXPECT_EQ(helper.app_icon.GetWidth(), 24);
    EXPECT_EQ(window_->GetIcons().GetIconCount(), 1u);
    EXPECT_TRUE(helper.vars.empty());
    EXPECT_FALSE(helper.get_var("pos_x"));
}

TEST_F(WindowHelper, WithoutARegisteredIconTheWindowGetsNone) {
    // This leaves an empty std::function, which throws when called, so start has to check for one
    // before it asks for an icon.
    ViewPlus::app_icon_source = nullptr;
    ViewPlus helper(window_);
    helper.start();
    EXPECT_FALSE(helper.app_icon.IsOk());
    EXPECT_EQ(window_->GetIcons().GetIconCount(), 0u);
}

// A stored position and the place where the window is expected to end up.
struct PlaceCase {
    int stored_x, stored_y;
    int x, y;
};

class StoredPlace : public WindowHelper, public testing::WithParamInterface<PlaceCase> {};

// Each coordinate is corrected by itself: a stored -10, 300 gives 50, 300. Zero is not negative
// and stays, so 0, 0 puts the window in the corner.
TEST_P(StoredPlace, MovesTheWindowThereWithNegativeCoordinatesAt50) {
    const PlaceCase& c = GetParam();
    // The second section holds a pos_x of its own, which must not replace the one in [lanes].
    const auto store = store_from("[lanes]\npos_x=" + std::to_string(c.stored_x) +
                                  "\npos_y=" + std::to_string(c.stored_y) +
                                  "\nwidth=420\nheight=260\nlast_event=12\n[other]\npos_x=7\n");
    ViewPlus::shared_prefs = store.get();
    ViewPlus helper(window_);
    const std::string console = captured_stdout([&] { helper.load_prefs(); });
    // The line is expected for every stored position, also when neither coordinate is negative.
    EXPECT_EQ(console, "improvement for to work with dual monitors\n");
    EXPECT_EQ(window_->GetPosition(), wxPoint(c.x, c.y));
    EXPECT_EQ(window_->GetSize(), wxSize(420, 260));
    // Every option of the window's own section becomes a variable, geometry included.
    EXPECT_EQ(helper.get_var("last_event"), "12");
    // The variable keeps the stored text even where the window went elsewhere: -10 stays "-10"
    // although the window stands at 50.
    EXPECT_EQ(helper.get_var("pos_x"), std::to_string(c.stored_x));
    EXPECT_EQ(helper.get_var("width"), "420");
    EXPECT_EQ(helper.vars.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Places, StoredPlace,
                         testing::Values(PlaceCase{-10, 300, 50, 300}, PlaceCase{-1, -1, 50, 50},
                                         PlaceCase{0, 0, 0, 0}, PlaceCase{120, 80, 120, 80}));

TEST_F(WindowHelper, SectionWithoutPositionCentresAndKeepsOnlyTheSize) {
    const auto store = store_from("[lanes]\nwidth=350\nheight=250\n");
    ViewPlus::shared_prefs = store.get();
    ViewPlus helper(window_);
    EXPECT_EQ(captured_stdout([&] { helper.load_prefs(); }), "");
    EXPECT_EQ(window_->GetSize(), wxSize(350, 250));
    // Centred first, at the size it had, and then given the stored size.
    const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(window_)).GetClientArea();
    // The 300 is the width from SetUp, not the stored 350. On an area 1000 wide the window is
    // expected at 350; centring after the resize would give 325.
    EXPECT_NEAR(window_->GetPosition().x, screen.x + (screen.width - 300) / 2, 1);
    EXPECT_NEAR(window_->GetPosition().y, screen.y + (screen.height - 200) / 2, 1);
}

TEST_F(WindowHelper, VariablesAreReplacedByName) {
    ViewPlus helper(window_);
    // An unknown name gives an empty result, which a caller can tell apart from a variable set to
    // empty text.
    EXPECT_FALSE(helper.get_var("venue"));
    helper.set_var("venue", "Lugo");
    EXPECT_EQ(helper.get_var("venue"), "Lugo");
    helper.set_var("venue", "Vigo");
    EXPECT_EQ(helper.get_var("venue"), "Vigo");
}

TEST_F(WindowHelper, SavingWritesTheCurrentGeometryAndTheVariablesOfEveryWindow) {
    const TempFolder folder;
    const auto store = store_from("[other]\nkept=yes\n");
    ViewPlus::shared_prefs = store.get();
    ViewPlus::app_path_folder = folder.path().string() + "/";
    ViewPlus::file_name = "settings.ini";
    ViewPlus helper(window_);
    // The four-argument form moves the window as well as resizing it.
    window_->SetSize(40, 30, 310, 210);
    helper.set_var("venue", "Lugo");
    helper.set_var("width", "1");  // never wins over the window's real size
    helper.save_prefs();

    std::ifstream file(folder / "settings.ini");
    std::stringstream text;
    text << file.rdbuf();
    // Parsing the file again checks what reached the disk, not what the store holds in memory.
    // Finding [other] in it shows that the whole store is written, not just this window's section.
    const auto written = store_from(text.str());
    written->SetPath("/lanes");
    // The position is compared with the one the window reports, not with 40, 30, because a window
    // manager may place a frame elsewhere.
    EXPECT_EQ(written->Read("pos_x", ""), wxString::Format("%d", window_->GetPosition().x));
    EXPECT_EQ(written->Read("pos_y", ""), wxString::Format("%d", window_->GetPosition().y));
    EXPECT_EQ(written->Read("width", ""), "310");
    EXPECT_EQ(written->Read("height", ""), "210");
    EXPECT_EQ(written->Read("venue", ""), "Lugo");
    written->SetPath("/other");
    EXPECT_EQ(written->Read("kept", ""), "yes");

    // stop saves first and then destroys the window
    fs::remove(folder / "settings.ini");
    // The first save's file has just been removed, so the file found below can only come from
    // stop.
    helper.stop();
    window_ = nullptr;
    EXPECT_TRUE(fs::exists(folder / "settings.ini"));
}

// A shared store is the program's to move about in; a window still finds its own section,
// and its texts come back as they were stored, with nothing in them taken for an
// environment variable.
TEST_F(WindowHelper, SavedVariablesComeBackUnchangedWhereverTheStoreStands) {
    const TempFolder folder;
    const auto store = store_from("[elsewhere]\nx=1\n");
    ViewPlus::shared_prefs = store.get();
    ViewPlus::app_path_folder = folder.path().string() + "/";
    ViewPlus::file_name = "settings.ini";
    ViewPlus first(window_);
    // wxConfig expands $NAME and ${NAME} on reading by default, so a plain read would give back
    // the user's home folder in place of "$HOME".
    first.set_var("folder", "$HOME/meets");
    first.set_var("note", "50% of ${USER}");
    window_->SetSize(60, 70, 320, 220);
    first.save_prefs();

    // With the store standing in another group, a read by relative path would look for the
    // window's options there. The last check of this test expects load_prefs to leave the store
    // where it found it.
    store->SetPath("/elsewhere");
    ViewPlus second(window_);
    // Gives the window a different size, so that 320 by 220 can only come from the store.
    window_->SetSize(0, 0, 100, 100);
    EXPECT_EQ(captured_stdout([&] { second.load_prefs(); }),
              "improvement for to work with dual monitors\n");
    EXPECT_EQ(second.get_var("folder"), "$HOME/meets");
    EXPECT_EQ(second.get_var("note"), "50% of ${USER}");
    EXPECT_EQ(window_->GetSize(), wxSize(320, 220));
    EXPECT_EQ(utf8_text(store->GetPath()), "/elsewhere");
}

TEST_F(WindowHelper, UnwritableSettingsFileStopsBeforeTheWindowIsDestroyed) {
    ViewPlus::app_path_folder = "/nonexistent-folder/";
    ViewPlus::file_name = "settings.ini";
    ViewPlus helper(window_);
    // The failed save must leave stop by the exception before the window is touched. The pump then
    // gives a wrongly queued deletion its chance to show, and TearDown still has a window to
    // destroy.
    EXPECT_THROW(helper.stop(), std::runtime_error);
    pump_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(window_->IsBeingDeleted());
}

TEST_F(WindowHelper, StopWithoutASettingsFileOnlyDestroysTheWindow) {
    // The weak reference turns null when the frame is really deleted. That happens later, in the
    // event loop, so the test pumps until it sees it.
    const wxWeakRef<wxFrame> watched = window_;
    ViewPlus helper(window_);
    helper.stop();
    window_ = nullptr;
    EXPECT_TRUE(pump_until([&] { return !watched; }));
}

TEST_F(WindowHelper, ChoiceServicesMatchClientDataByTextForm) {
    // The window owns its child controls and deletes them with itself, so the plain new needs no
    // matching delete.
    auto* const choice = new wxChoice(window_, wxID_ANY);
    EXPECT_FALSE(ViewPlus::cho_get(choice));  // empty

    ViewPlus::cho_load(choice, {{"zero", std::int64_t{0}},
                                {"seven", std::string("7")},
                                {"seven again", std::int64_t{7}},
                                {"lane", std::string("x")}});
    EXPECT_EQ(choice->GetCount(), 4u);
    EXPECT_FALSE(ViewPlus::cho_get(choice));  // no selection yet

    ViewPlus::cho_set(choice, std::int64_t{7});  // the number matches the text "7", first wins
    EXPECT_EQ(choice->GetSelection(), 1);
    // The value handed back is the one stored with the item, the text "7", and not the number that
    // was used to find it.
    EXPECT_EQ(ViewPlus::cho_get(choice), ClientValue(std::string("7")));
    // A value that matches no item leaves the selection as it was.
    ViewPlus::cho_set(choice, std::string("missing"));
    EXPECT_EQ(choice->GetSelection(), 1);

    // a default is used even when it is zero
    ViewPlus::cho_load(choice, {{"a", std::string("5")}, {"b", std::int64_t{0}}}, std::int64_t{0});
    // Loading replaces the earlier four items instead of adding to them.
    EXPECT_EQ(choice->GetCount(), 2u);
    EXPECT_EQ(choice->GetSelection(), 1);
    EXPECT_EQ(ViewPlus::cho_get(choice), ClientValue(std::int64_t{0}));

    auto* const checks = new wxCheckListBox(window_, wxID_ANY);
    ViewPlus::cho_load(checks, {{"one", std::int64_t{1}}, {"two", std::int64_t{2}}});
    ASSERT_EQ(checks->GetCount(), 2u);
    EXPECT_EQ(utf8_text(checks->GetString(1)), "two");
    // A check list takes the same pairs but keeps only their labels, with no client objects
    // attached.
    EXPECT_FALSE(checks->HasClientObjectData());
}

// Widths and heights are both summed, however the displays are arranged: two areas of 1000 by 800
// give 2000 by 1600, not the box around them.
TEST_F(WindowHelper, DisplaySizeAddsUpTheClientAreas) {
    int width = 0, height = 0;
    for (unsigned index = 0; index < wxDisplay::GetCount(); ++index) {
        width += wxDisplay(index).GetClientArea().width;
        height += wxDisplay(index).GetClientArea().height;
    }
    EXPECT_EQ(ViewPlus::get_display_size(), std::make_pair(width, height));
    EXPECT_GT(width, 0);
}

TEST_F(WindowHelper, WindowLookupBringsAMinimisedWindowBack) {
    WinControl control;
    EXPECT_EQ(control.check_exists_window("nowhere"), nullptr);
    window_->Show();
    window_->Iconize();
    // Minimising and restoring go through the window manager, so events must be pumped before the
    // state can be relied on, here and after the lookup.
    pump_for(std::chrono::milliseconds(50));
    EXPECT_EQ(control.check_exists_window("lanes"), window_);
    pump_until([&] { return !window_->IsIconized(); });
    EXPECT_FALSE(window_->IsIconized());
    EXPECT_TRUE(window_->IsShown());
}

}  // namespace
}  // namespace tebrio::test
