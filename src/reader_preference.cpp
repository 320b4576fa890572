/*
 * Picks the database reader from a stored setting and falls back to the platform's default road
 * when the setting is empty, unknown or refused. The overload without a store finds one first and
 * then hands over to the other.
 */
#include "reader_preference.h"

#include <wx/msgdlg.h>

#include <iostream>
#include <optional>

#include "classes/wxp/view_plus.h"
#include "classes/wxp/wx_text.h"
#include "platform/translate.h"
#include "specific_classes/database/reader_road.h"

namespace tebrio {
namespace {

// Said where a user who started the program from a desktop sees it, and on the console.
void tell(const std::string& message) {
    std::cout << message << std::endl;
    wxMessageBox(wx_text(message), wx_text(tr("ERROR")), wxOK | wxICON_WARNING | wxCENTRE, nullptr);
}

}  // namespace

std::unique_ptr<ChampionshipReader> preferred_reader(wxFileConfig& store,
                                                     const std::string& program_folder) {
    const std::string name = utf8_text(store.Read("/database/reader", wxString()));
    // A missing setting reads as the empty default, so it and an empty one both take the default
    // road without a message.
    if (name.empty()) {
        return make_championship_reader(ReaderRoad::platform_default, program_folder);
    }
    const std::optional<ReaderRoad> road = reader_road_from_name(name);
    if (!road) {
        tell(format_translated(
            "The setting reader=\"{}\" names no road (ado or mdbtools): the database is read "
            "the usual way",
            name));
        return make_championship_reader(ReaderRoad::platform_default, program_folder);
    }
    try {
        // Only ReaderUnavailable leads to the fallback; other exceptions go on to the caller, as
        // does one thrown by the fallback itself.
        return make_championship_reader(*road, program_folder);
    } catch (const ReaderUnavailable& refusal) {
        tell(refusal.what());
        return make_championship_reader(ReaderRoad::platform_default, program_folder);
    }
}

std::unique_ptr<ChampionshipReader> preferred_reader(const std::string& program_folder) {
    // SingleApp::start makes its SettingsFile before it calls this, so that the preferences are
    // there to be read.
    if (ViewPlus::shared_prefs != nullptr) {
        return preferred_reader(*ViewPlus::shared_prefs, program_folder);
    }
    // Only read: the program writes no preferences of its own.
    wxFileConfig store("tebrio", wxEmptyString, wxEmptyString, wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE);
    return preferred_reader(store, program_folder);
}

}  // namespace tebrio
