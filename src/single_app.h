#pragma once
// The application object: start-up, the single-instance guard and the objects that live
// until the process ends.

#include <wx/app.h>
#include <wx/snglinst.h>

#include <memory>
#include <string>

#include "classes/wxp/settings_file.h"
#include "modules/main/presenter.h"
#include "specific_classes/config.h"
#include "specific_classes/database/championship_reader.h"

namespace tebrio {

class SingleApp : public wxApp {
  public:
    bool OnInit() override;

    // Start-up from the program folder on: true when the main window is shown, false when
    // another instance of the same user runs.
    bool start(const std::string& program_folder);
    void localization(const std::string& language = "en");

    std::string name;
    std::unique_ptr<wxSingleInstanceChecker> instance;
    std::unique_ptr<Config> config;
    // The windows' preferences and remembered choices, shared by their helpers.
    std::unique_ptr<SettingsFile> settings;
    // Made once at start-up, for the road the preferences name (see reader_preference.h).
    std::unique_ptr<ChampionshipReader> reader;
    std::unique_ptr<Presenter> presenter;  // declared last, so it goes before what it uses
};

}  // namespace tebrio
