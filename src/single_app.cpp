#include "single_app.h"

#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "classes/wxp/view_plus.h"
#include "classes/wxp/wx_text.h"
#include "modules/main/korva_images.h"
#include "platform/program_folder.h"
#include "platform/toolkit_log.h"
#include "platform/translate.h"
#include "reader_preference.h"
#include "specific_classes/start_up.h"

namespace tebrio {

bool SingleApp::OnInit() {
    // Neither log windows nor the toolkit's own lines on the console: the window tells the
    // user what went wrong in its own messages. Only from here on, once the toolkit has
    // reached the display: a toolkit that cannot start has no window to say so in, and its
    // own line on the console is all the user gets.
    discard_toolkit_log();
    return start(program_folder());
}

bool SingleApp::start(const std::string& program_folder) {
    config =
        start_up(program_folder, [this](const std::string& language) { localization(language); });
    name = "Tebrio-" + utf8_text(wxGetUserId());
    instance = std::make_unique<wxSingleInstanceChecker>(wx_text(name));
    if (instance->IsAnotherRunning()) {
        wxMessageBox(wx_text(tr("Another instance is running.")), wx_text(tr("ERROR")),
                     wxOK | wxCENTRE, nullptr);
        return false;
    }
    // The window's icon is decoded from PNG bytes when the window starts.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    ViewPlus::app_icon_source = [] { return korva_ico::getIcon(); };
    // Before the reader: the road it takes is a preference of the same store.
    settings = std::make_unique<SettingsFile>(SettingsFile::user_file("tebrio"));
    reader = preferred_reader(config->app_path_folder);
    presenter = std::make_unique<Presenter>(*config, *reader);
    return true;
}

void SingleApp::localization(const std::string& language) {
    install_catalogue(language);
}

}  // namespace tebrio
