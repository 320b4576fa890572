// Tebrio: the generator of referee's tokens for swimming, the window program.

#include <wx/app.h>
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
    wxEntry(toolkit_argc, toolkit_argv);
    return 0;
}
