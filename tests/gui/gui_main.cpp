// The main of the in-process GUI tests: the toolkit is started once, with the program's own
// application object and an active event loop, and every test drives real windows.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

#include "gui/gui_support.h"
#include "single_app.h"
#include "support/temp_folder.h"

namespace {

void assert_to_failure(const wxString& file, int line, const wxString& function,
                       const wxString& condition, const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << condition.utf8_str() << " in "
                                          << function.utf8_str() << ": " << message.utf8_str();
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();  // listing needs no display
    }
    // The single-instance lock lives in HOME: each test process gets a home of its own.
    const tebrio::test::TempFolder home;
    setenv("HOME", home.path().c_str(), 1);

    wxApp::SetInstance(new tebrio::SingleApp);
    int toolkit_argc = 1;
    char* toolkit_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(toolkit_argc, toolkit_argv)) {
        std::fprintf(stderr, "the GUI toolkit cannot start (no display?)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(assert_to_failure);
    int result = 0;
    {
        wxGUIEventLoop loop;
        const wxEventLoopActivator active(&loop);
        result = RUN_ALL_TESTS();
        tebrio::test::end_started_app();
    }
    wxEntryCleanup();
    return result;
}
