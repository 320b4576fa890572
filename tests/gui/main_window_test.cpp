// The main window as start-up shows it, its layout, the about box and closing.

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/toplevel.h>

#include <string>
#include <vector>

#include "classes/wxp/word_wrap.h"
#include "classes/wxp/wx_text.h"
#include "gui/started_window.h"

namespace tebrio::test {
namespace {

// Entries are collected in index order, so comparing the result with a whole list checks the
// texts, their order and that no entry is missing or extra. An empty choice gives an empty vector.
std::vector<std::string> items_of(const wxChoice* choice) {
    std::vector<std::string> items;
    for (unsigned index = 0; index < choice->GetCount(); ++index) {
        items.push_back(utf8_text(choice->GetString(index)));
    }
    return items;
}

std::string label_of(const wxWindow* window) {
    return utf8_text(window->GetLabel());
}

using MainWindow = StartedWindow;

// Start-up values are read untouched here, before anything sets a control. The wait for the window
// to be shown comes first, and its result is checked by the expectation after it, since pump_until
// merely returns false when its limit passes.
TEST_F(MainWindow, OpensCentredWithTitleInputsAndButtons) {
    View& v = view();
    pump_until([&] { return v.IsShown(); });
    EXPECT_TRUE(v.IsShown());
    EXPECT_EQ(utf8_text(v.GetTitle()), "Tebrio");
    EXPECT_EQ(utf8_text(v.GetName()), "main");
    EXPECT_EQ(wxWindow::FindWindowByName("main"), &v);
    EXPECT_EQ(v.GetParent(), nullptr);
    // The designed 479 x 406, taller by the rows added below the sort row (paper, empty lanes,
    // stacking) and by nothing else: 479 x 516 with this display's fonts.
    const int sort_row_bottom = v.cho_sort->GetRect().GetBottom() + 1 + 5;
    // GetBottom is the last pixel row inside a control, so + 1 steps below it and + 5 adds the
    // border under the row. Both terms appear in both sums and cancel out, leaving the height the
    // added rows take: 110 pixels for a window of 406 + 110 = 516.
    const int added_rows_bottom = v.chk_stacked->GetRect().GetBottom() + 1 + 5;
    EXPECT_EQ(v.GetSize(), wxSize(479, 406 + added_rows_bottom - sort_row_bottom));

    const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(&v)).GetClientArea();
    const wxRect frame = v.GetRect();
    // GetRight is the last pixel column inside the frame, hence the further - 1. The tolerance of
    // one pixel is for an odd remainder: a frame 479 wide on a client area of 1920 pixels starting
    // at 0 leaves 1441, which splits into 720 and 721.
    EXPECT_NEAR(frame.x - screen.x, screen.width - frame.GetRight() - 1, 1);
    EXPECT_NEAR(frame.y - screen.y, screen.height - frame.GetBottom() - 1, 1);

    EXPECT_EQ(v.spn_from_event->GetValue(), 0);
    EXPECT_EQ(v.spn_to_event->GetValue(), 99);
    EXPECT_EQ(items_of(v.cho_phase), (std::vector<std::string>{"All", "Final", "Preliminar"}));
    EXPECT_EQ(v.cho_phase->GetSelection(), 0);
    EXPECT_EQ(items_of(v.cho_sort), (std::vector<std::string>{"Por pista", "Por proba"}));
    EXPECT_EQ(v.cho_sort->GetSelection(), 0);
    EXPECT_EQ(v.spn_from_heat->GetValue(), 0);
    EXPECT_EQ(v.spn_to_heat->GetValue(), 999);
    EXPECT_EQ(items_of(v.cho_paper), (std::vector<std::string>{"A4", "Letter"}));
    EXPECT_EQ(v.cho_paper->GetSelection(), 0);
    EXPECT_EQ(label_of(v.chk_empty_lanes), "Cards for empty lanes");
    EXPECT_FALSE(v.chk_empty_lanes->GetValue());
    EXPECT_EQ(label_of(v.chk_stacked), "Stacked for cutting");
    EXPECT_FALSE(v.chk_stacked->GetValue());
    // The space at the end belongs to the label, and the comparison is exact.
    EXPECT_EQ(label_of(v.btn_generate), "Generate referee's tokens ");
    EXPECT_EQ(label_of(v.btn_about), "About");
    EXPECT_EQ(label_of(v.btn_close), "Close");

    const Choices values = v.get_values();
    EXPECT_EQ(values.from_event, 0);
    // Event numbers come back as plain numbers, even at the start values 0 and 99. Only the heat
    // limits below turn into "no limit" when they stand at 0 and 999.
    EXPECT_EQ(values.to_event, 99);
    EXPECT_EQ(values.phase, Phase::all);
    EXPECT_EQ(values.sort_order, SortOrder::by_lane);
    // At the ends of their range the heat controls take every heat, as tebrio-batch does
    // without --heat-from and --heat-to.
    EXPECT_EQ(values.from_heat, std::nullopt);
    EXPECT_EQ(values.to_heat, std::nullopt);
    EXPECT_FALSE(values.empty_lanes);
    EXPECT_FALSE(values.stacked);
    EXPECT_EQ(values.paper, Paper::a4);
}

TEST_F(MainWindow, FormHasTheDesignersTextsStylesAndColours) {
    View& v = view();
    const long style = v.GetWindowStyleFlag();
    EXPECT_EQ(style & wxCAPTION, wxCAPTION);
    // The border styles share the bits of wxBORDER_MASK, so the masked value is compared as a
    // whole. Testing the wxBORDER_NONE bit alone would let another border bit beside it go
    // unnoticed.
    EXPECT_EQ(style & wxBORDER_MASK, wxBORDER_NONE);
    // no system menu, close, minimise or maximise box, no resizable border
    EXPECT_EQ(
        style & (wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER),
        0);

    EXPECT_EQ(label_of(v.m_staticText13), "Tebrio");
    EXPECT_EQ(label_of(v.m_staticText61), "v. 1.1 - 20220111");
    EXPECT_EQ(label_of(v.m_staticText3), "Generator of referee's tokens for swimming");
    EXPECT_EQ(label_of(v.m_staticText7), "From event:");
    EXPECT_EQ(label_of(v.m_staticText71), "To event:");
    EXPECT_EQ(label_of(v.m_staticText711), "Phase:");
    EXPECT_EQ(label_of(v.m_staticText72), "Sort:");
    EXPECT_EQ(label_of(v.m_staticText8), "heat:");
    EXPECT_EQ(label_of(v.m_staticText81), "heat:");
    EXPECT_EQ(label_of(v.m_staticText73), "Paper:");

    EXPECT_EQ(v.panel->GetBackgroundColour(), wxColour(149, 187, 226));
    EXPECT_TRUE(v.panel->HasFlag(wxTAB_TRAVERSAL));
    const wxFont panel_font = v.panel->GetFont();
    EXPECT_EQ(utf8_text(panel_font.GetFaceName()), "Tahoma");
    // The size is compared with the toolkit's normal font and not with a number, because that size
    // depends on the desktop the test runs on. The heading below has a fixed size of 20 instead.
    EXPECT_EQ(panel_font.GetPointSize(), wxNORMAL_FONT->GetPointSize());
    EXPECT_EQ(panel_font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(panel_font.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_FALSE(panel_font.GetUnderlined());
    EXPECT_EQ(v.spn_from_event->GetFont(), panel_font);
    EXPECT_EQ(v.btn_generate->GetFont(), panel_font);

    const wxFont heading = v.m_staticText13->GetFont();
    EXPECT_EQ(heading.GetPointSize(), 20);
    EXPECT_EQ(utf8_text(heading.GetFaceName()), "Sans");
    EXPECT_EQ(heading.GetStyle(), wxFONTSTYLE_NORMAL);
    const wxFont subtitle = v.m_staticText3->GetFont();
    EXPECT_EQ(subtitle.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(subtitle.GetPointSize(), wxNORMAL_FONT->GetPointSize());
    EXPECT_EQ(subtitle.GetWeight(), wxFONTWEIGHT_NORMAL);

    // Values outside the range must be pulled to its nearer end: 1500 becomes 999 and -3 becomes
    // 0. The loop leaves all four controls at 0, so a check of the start-up values cannot follow
    // it in this test.
    for (wxSpinCtrl* const spin :
         {v.spn_from_event, v.spn_to_event, v.spn_from_heat, v.spn_to_heat}) {
        EXPECT_EQ(spin->GetMin(), 0);
        EXPECT_EQ(spin->GetMax(), 999);
        EXPECT_TRUE(spin->HasFlag(wxSP_ARROW_KEYS));
        spin->SetValue(1500);
        EXPECT_EQ(spin->GetValue(), 999);
        spin->SetValue(-3);
        EXPECT_EQ(spin->GetValue(), 0);
    }

    // Tab goes through the inputs and the buttons in the order of the form.
    std::vector<wxWindow*> focusable;
    // Children are listed in the order they were created, which is also the toolkit's default Tab
    // order. Static texts take no focus and drop out, so creating a control at another place in
    // the form's code changes this list even if the layout looks the same.
    for (wxWindow* const child : v.panel->GetChildren()) {
        if (child->AcceptsFocusFromKeyboard()) {
            focusable.push_back(child);
        }
    }
    EXPECT_EQ(focusable, (std::vector<wxWindow*>{v.spn_from_event, v.spn_from_heat, v.spn_to_event,
                                                 v.spn_to_heat, v.cho_phase, v.cho_sort,
                                                 v.cho_paper, v.chk_empty_lanes, v.chk_stacked,
                                                 v.btn_generate, v.btn_about, v.btn_close}));

    // The count is asserted and not just expected because the next line reads the icon at index 0.
    ASSERT_EQ(v.GetIcons().GetIconCount(), 1u);
    EXPECT_EQ(v.GetIcons().GetIconByIndex(0).GetWidth(), 48);
    EXPECT_TRUE(v.view_plus.app_icon.IsOk());
    EXPECT_EQ(v.view_plus.app_icon.GetWidth(), 48);
}

TEST_F(MainWindow, LayoutLinesUpTheBlockAndPutsAboutLeftAndCloseRight) {
    View& v = view();
    // Positions and sizes are read only after the window is shown, so that the checks below see
    // the finished layout.
    pump_until([&] { return v.IsShown(); });
    EXPECT_EQ(v.panel->GetSize(), v.GetClientSize());
    const wxSize panel = v.panel->GetSize();

    const wxRect about = v.btn_about->GetRect();
    const wxRect close = v.btn_close->GetRect();
    EXPECT_EQ(about.x, 5);
    // Here panel.x is a width, as panel is a wxSize. The last pixel column is panel.x - 1 and the
    // margin takes 5 more: in a panel 479 wide the button ends at column 473.
    EXPECT_EQ(close.GetRight(), panel.x - 1 - 5);
    EXPECT_EQ(about.GetBottom(), panel.y - 1 - 5);
    EXPECT_EQ(close.GetBottom(), panel.y - 1 - 5);

    // The labels and the check boxes start at the block's left edge, the inputs end at its
    // right one (the heats beside the events), and the generate button spans the block.
    const wxRect generate = v.btn_generate->GetRect();
    // The list type is spelled out because the elements are pointers to different control classes,
    // from which a bare braced list cannot deduce a common type.
    for (const wxWindow* const text : std::initializer_list<const wxWindow*>{
             v.m_staticText7, v.m_staticText71, v.m_staticText711, v.m_staticText72,
             v.m_staticText73, v.chk_empty_lanes, v.chk_stacked}) {
        EXPECT_EQ(text->GetRect().x, generate.x) << label_of(text);
    }
    // The two event controls are left out on purpose of this check: they stand in the left column,
    // and the heats beside them reach the right edge.
    for (const wxWindow* const input : std::initializer_list<const wxWindow*>{
             v.spn_from_heat, v.spn_to_heat, v.cho_phase, v.cho_sort, v.cho_paper}) {
        EXPECT_EQ(input->GetRect().GetRight(), generate.GetRight());
    }
    // The event and the heat controls of both rows stand in two columns.
    EXPECT_EQ(v.spn_from_event->GetRect().x, v.spn_to_event->GetRect().x);
    EXPECT_EQ(v.m_staticText8->GetRect().x, v.m_staticText81->GetRect().x);
    EXPECT_LT(v.spn_from_event->GetRect().GetRight(), v.m_staticText8->GetRect().x);
    // The block is centred across the window, and so is the heading within it.
    EXPECT_NEAR(generate.x + generate.width / 2.0, panel.x / 2.0, 1.0);
    // Dividing by 2.0 keeps the half pixel of an odd width, and the tolerance of 1 allows for the
    // layout rounding positions to whole pixels.
    const wxRect heading = v.m_staticText13->GetRect();
    EXPECT_NEAR(heading.x + heading.width / 2.0, panel.x / 2.0, 1.0);
    // The block's foot lies above the buttons, and the rows come in the form's order.
    EXPECT_LT(generate.GetBottom(), about.y);
    // Each pair compares the last pixel row of one control with the first of the next. A row
    // ending at 99 above one starting at 100 passes, while sharing a single pixel row fails.
    EXPECT_LT(v.m_staticText3->GetRect().GetBottom(), v.spn_from_event->GetRect().y);
    EXPECT_LT(v.spn_from_event->GetRect().GetBottom(), v.spn_to_event->GetRect().y);
    EXPECT_LT(v.spn_to_event->GetRect().GetBottom(), v.cho_phase->GetRect().y);
    EXPECT_LT(v.cho_phase->GetRect().GetBottom(), v.cho_sort->GetRect().y);
    EXPECT_LT(v.cho_sort->GetRect().GetBottom(), v.cho_paper->GetRect().y);
    EXPECT_LT(v.cho_paper->GetRect().GetBottom(), v.chk_empty_lanes->GetRect().y);
    EXPECT_LT(v.chk_empty_lanes->GetRect().GetBottom(), v.chk_stacked->GetRect().y);
    EXPECT_LT(v.chk_stacked->GetRect().GetBottom(), generate.y);
}

TEST_F(MainWindow, CloseButtonDestroysTheWindowAndLetsTheClickGoOn) {
    View& v = view();
    bool click_reached_frame = false;
    // A button click travels up to the parent windows only if the handler that took it calls Skip,
    // so this handler on the frame runs only when the closing code lets the event pass.
    v.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { click_reached_frame = true; });
    click(v.btn_close);
    // The flag is read before any events are pumped. Destroying a frame only queues its deletion
    // for idle time, so v is still valid here, but must not be touched after the pump below has
    // carried the deletion out.
    EXPECT_TRUE(v.closed);
    EXPECT_TRUE(click_reached_frame);
    EXPECT_TRUE(pump_until([&] { return !presenter().view; }));
    // The toolkit lists its top-level windows here, so an empty list shows that no hidden frame or
    // dialog was left behind either.
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

TEST_F(MainWindow, CloseWarnsAndStaysOpenWhileAChildFrameIsOpen) {
    View& v = view();
    // The frame is owned by its parent window, as toolkit windows are, so it is never deleted
    // directly but ended with Destroy further down.
    auto* const child = new wxFrame(&v, wxID_ANY, "Lanes");
    child->Show();
    MessageSeen seen;
    wxTEST_DIALOG(click(v.btn_close), AnswerMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.message, "First close window Lanes.");
    EXPECT_EQ(seen.caption, "Lanes");  // the child's own dialog helper
    EXPECT_EQ(seen.parent, child);
    EXPECT_TRUE(seen.style & wxICON_WARNING);
    EXPECT_FALSE(v.closed);
    // A wrongly queued deletion would take effect only once events are handled, so without this
    // pause the next check could pass too early. That check is an assertion because v is used
    // again after it.
    pump_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(presenter().view);

    child->Destroy();
    // Destroy on a frame is carried out later, in idle time. Waiting until a single child is left
    // ensures that the second click meets a window without the child frame; a warning there would
    // have no expected answer, as that click stands outside wxTEST_DIALOG.
    pump_until([&] { return v.GetChildren().GetCount() == 1; });
    click(v.btn_close);
    EXPECT_TRUE(v.closed);
    EXPECT_TRUE(pump_until([&] { return !presenter().view; }));
}

// Splits at each line break and keeps empty lines, so "a\n\nb" gives "a", "" and "b". There is
// always one line more than there are breaks: a text ending in a break has an empty last line, and
// an empty text gives one empty line.
std::vector<std::string> lines_of(const wxString& text) {
    std::vector<std::string> lines;
    const std::string all = utf8_text(text);
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(all.substr(start, end - start));
    }
    lines.push_back(all.substr(start));
    return lines;
}

TEST_F(MainWindow, AboutBoxShowsTheSettingsWithWrappedTexts) {
    View& v = view();
    // This is a reference to the application's own settings, so the texts set below change them in
    // place.
    Config& config = *app().config;
    const std::string long_word(120, 'W');  // far wider than 500 pixels
    config.app_description =
        "A generator of referee's tokens for swimming, with a description long enough to need "
        "more than one line at five hundred pixels " +
        long_word + " and a tail.";
    config.app_license =
        "Holder line\n\nFirst paragraph of the notice, which runs on for "
        "long enough to be wrapped at least once or twice. " +
        long_word + " end.\n\nLast.";

    // The texts are gathered without opening the box, so no dialog has to be answered. This info
    // keeps what the settings held at this moment, which is why the user guide set below shows up
    // only in the second one.
    const wxAboutDialogInfo info = v.about_info(config);
    EXPECT_EQ(utf8_text(info.GetName()), "Tebrio");
    EXPECT_EQ(utf8_text(info.GetVersion()), "v. 0.0.1 - 20170309");
    EXPECT_EQ(utf8_text(info.GetCopyright()), config.app_copyright);
    EXPECT_FALSE(info.HasWebSite()) << "a program folder without the user guide";
    config.app_user_guide = "file:///usr/share/doc/tebrio/README.md";
    const wxAboutDialogInfo with_guide = v.about_info(config);
    EXPECT_EQ(utf8_text(with_guide.GetWebSiteURL()), config.app_user_guide);
    EXPECT_EQ(utf8_text(with_guide.GetWebSiteDescription()), "User guide");
    ASSERT_EQ(info.GetDevelopers().size(), 1u);
    EXPECT_EQ(utf8_text(info.GetDevelopers()[0]), config.app_developer);
    ASSERT_EQ(info.GetTranslators().size(), 1u);
    EXPECT_EQ(utf8_text(info.GetTranslators()[0]), config.app_developer);
    EXPECT_TRUE(info.GetIcon().IsOk());
    EXPECT_EQ(info.GetIcon().GetWidth(), v.view_plus.app_icon.GetWidth());

    // A device context for a window starts with that window's font, so the widths below are
    // measured in the panel's font.
    wxClientDC dc(v.panel);
    const auto width = [&dc](const std::string& text) {
        return dc.GetTextExtent(wx_text(text)).GetWidth();
    };

    // The description: every line fits except the long word, which stays whole.
    const std::vector<std::string> description = lines_of(info.GetDescription());
    EXPECT_GT(description.size(), 2u);
    std::string rejoined;
    // Joining the lines with single spaces must give back the original text. This proves that
    // wrapping only turned spaces into line breaks and neither lost, doubled nor split a word.
    for (const std::string& line : description) {
        if (line != long_word) {
            EXPECT_LE(width(line), 500) << line;
        }
        rejoined += (rejoined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(rejoined, config.app_description);

    // The licence: paragraphs stay apart, every line fits, the long word is cut.
    const std::vector<std::string> licence = lines_of(info.GetLicence());
    // Six is the least the text can give: the holder line, a blank, a notice wrapped into two
    // lines or more, a blank and the last line. The assertion also guards the indexing from the
    // end below.
    ASSERT_GE(licence.size(), 6u);
    EXPECT_EQ(licence[0], "Holder line");
    EXPECT_EQ(licence[1], "");
    EXPECT_EQ(licence[licence.size() - 2], "");
    EXPECT_EQ(licence.back(), "Last.");
    for (const std::string& line : licence) {
        EXPECT_LE(width(line), 500) << line;
        EXPECT_NE(line.find(long_word), 0u);
    }
    // The search runs over the whole text, line breaks included, so it finds nothing only if the
    // long word has really been broken up.
    EXPECT_EQ(utf8_text(info.GetLicence()).find(long_word), std::string::npos);
}

TEST_F(MainWindow, AboutButtonUsesTheTextsStartUpSet) {
    // The settings texts are those of start-up; the wrapped ones still read the same once
    // their line breaks are spaces again.
    View& v = view();
    const Config& config = *app().config;
    const wxAboutDialogInfo info = v.about_info(config);
    wxString description = info.GetDescription();
    description.Replace("\n", " ");
    EXPECT_EQ(utf8_text(description), "Generator of referee's tokens for swimming.");
    // Only the first 14 bytes are compared, so line breaks that wrapping puts further on do not
    // matter.
    EXPECT_EQ(utf8_text(info.GetLicence()).substr(0, 14), config.app_license.substr(0, 14));
}

}  // namespace
}  // namespace tebrio::test
