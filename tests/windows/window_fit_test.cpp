// The main window as Windows draws it (under wine's fonts here): the Galician texts of
// the catalogue beside the program, every choice, and no text cut by its control or by the
// window's edge.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/init.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modules/main/w_main.h"
#include "platform/translate.h"

namespace tebrio {
namespace {

// Walks depth first, a parent before its children, and leaves out the window itself. The pointers
// remain the toolkit's and hold as long as the window does.
std::vector<wxWindow*> descendants(wxWindow* window) {
    std::vector<wxWindow*> all;
    for (wxWindow* child : window->GetChildren()) {
        all.push_back(child);
        for (wxWindow* grandchild : descendants(child)) {
            all.push_back(grandchild);
        }
    }
    return all;
}

// Gives each test a fresh main window, already shown. The catalogue is installed once, before the
// first window is built.
class MainWindowOnWindows : public testing::Test {
  protected:
    static void SetUpTestSuite() { install_catalogue("gl"); }

    MainWindowOnWindows() : frame(new Main(nullptr)) {
        frame->Show();
        // Handles the events that showing the window queued, so that sizes are settled before a
        // test measures them.
        wxYield();
    }
    // wxWidgets deletes a top-level window itself once its pending events are done, hence Destroy
    // and not delete.
    ~MainWindowOnWindows() override { frame->Destroy(); }

    Main* frame;
};

TEST_F(MainWindowOnWindows, ShowsTheGalicianTextsAndEveryChoice) {
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Tebrio");
    std::vector<std::string> labels;
    int spins = 0;
    int choices = 0;
    for (wxWindow* window : descendants(frame)) {
        if (dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxButton*>(window) ||
            dynamic_cast<wxCheckBox*>(window)) {
            // Blanks around a label are padding; without them it can be compared exactly with the
            // texts below.
            labels.push_back(window->GetLabel().Strip(wxString::both).utf8_string());
        }
        // The comparison counts as 1 for a control of the type and 0 for others.
        spins += dynamic_cast<wxSpinCtrl*>(window) != nullptr;
        choices += dynamic_cast<wxChoice*>(window) != nullptr;
    }
    EXPECT_EQ(spins, 4);    // events and heats, from and to
    EXPECT_EQ(choices, 3);  // phase, order, paper
    for (const char* expected :
         {"Xerador de fichas de árbitro para natación", "Dende a proba:", "Ata a proba:", "serie:",
          "Fase:", "Orde:", "Papel:", "Fichas para as pistas baleiras", "Apiladas para cortar",
          "Xerar fichas de árbitro", "Acerca de", "Pechar"}) {
        EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
    }
}

TEST_F(MainWindowOnWindows, CutsNoText) {
    const wxRect client(wxPoint(0, 0), frame->GetClientSize());
    for (wxWindow* window : descendants(frame)) {
        if (window->GetParent() == frame) {
            continue;  // the panel fills the window
        }
        // A position is relative to the parent, so it goes through screen coordinates to reach the
        // frame's. A control at (10, 5) in a panel whose client area starts at (20, 30) of the
        // frame's lands at (30, 35).
        const wxRect rect(window->GetParent()->ClientToScreen(window->GetPosition()),
                          window->GetSize());
        const wxRect in_frame(frame->ScreenToClient(rect.GetPosition()), rect.GetSize());
        const std::string what = window->GetLabel().utf8_string();
        EXPECT_TRUE(client.Contains(in_frame)) << what << " reaches beyond the window";
        if (auto* text = dynamic_cast<wxStaticText*>(window)) {
            // Measures the label in the control's own font; a control narrower than that would cut
            // it.
            const wxSize needed = text->GetTextExtent(text->GetLabel());
            EXPECT_LE(needed.x, text->GetSize().x) << what << " is cut at the right";
        }
        if (auto* box = dynamic_cast<wxCheckBox*>(window)) {
            // The label alone, without the box beside it: a check box narrower is cut.
            EXPECT_LT(box->GetTextExtent(box->GetLabel()).x, box->GetSize().x)
                << what << " is cut at the right";
        }
    }
}

}  // namespace
}  // namespace tebrio

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no window, so it is done before the toolkit starts. InitGoogleTest
    // must have read the flag by then.
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    // The application object must be set before wxEntryStart, which uses it; wxEntryCleanup
    // deletes it.
    wxApp::SetInstance(new wxApp);
    // The toolkit sees the program name alone, so the test options do not reach its own parser.
    int toolkit_argc = 1;
    char* toolkit_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(toolkit_argc, toolkit_argv)) {
        return 1;
    }
    // Kept in a variable so that the toolkit is shut down before the result is returned.
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
