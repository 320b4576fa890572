// Tebrio: the generator of referee's tokens for swimming, the window program.

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/version.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/process/termination.h"
#include "single_app.h"

wxIMPLEMENT_APP_NO_MAIN(tebrio::SingleApp);

namespace {

#ifdef _WIN32
// Ending on request is a normal end: status 0 and nothing more on the console. Only
// async-signal-safe calls here.
extern "C" void end_on_request(int /*signal*/) {
    std::_Exit(0);
}
#endif

void end_quietly_on_requests() {
#ifdef _WIN32
    std::signal(SIGINT, end_on_request);
    std::signal(SIGTERM, end_on_request);
    std::signal(SIGBREAK, end_on_request);
#else
    // Ending on request is a normal end: status 0 and nothing more on the console. The
    // running mdb-sql and the PDF being written go with us.
    tebrio::termination::install_handlers(0);
#endif
}

// The version the program was built with: the toolkit's own run-time query needs the
// application object, which does not exist yet when this line is written.
std::string toolkit_version_line() {
    return "wx " + std::to_string(wxMAJOR_VERSION) + "." + std::to_string(wxMINOR_VERSION) + "." +
           std::to_string(wxRELEASE_NUMBER);
}

}  // namespace

int main(int /*argc*/, char** argv) {
    end_quietly_on_requests();
    const std::string version = toolkit_version_line();
    std::cout << version << '\n' << version << std::endl;

    // The program takes no command line: the toolkit sees the program's name alone.
    int toolkit_argc = 1;
    char* toolkit_argv[] = {argv[0], nullptr};
    // What wxEntry does, but a toolkit that cannot start (no display to reach) is a failure
    // the caller can see, while a start refused for a running instance is not.
    const wxInitializer toolkit(toolkit_argc, toolkit_argv);
    if (!toolkit.IsOk()) {
        // The toolkit's own line on why, which its log holds until it is let go.
        delete wxLog::SetActiveTarget(nullptr);
        return 1;
    }
    wxApp& app = *wxTheApp;
    try {
        if (!app.CallOnInit()) {
            return 0;
        }
        struct EndApp {
            wxApp& app;
            ~EndApp() { app.OnExit(); }
        } end_app{app};
        app.OnRun();
    } catch (...) {
        app.OnUnhandledException();
        return 1;
    }
    return 0;
}
