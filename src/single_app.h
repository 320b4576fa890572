#pragma once
// The application object: start-up, the single-instance guard and the objects that live
// until the process ends.

#include <wx/app.h>
#include <wx/snglinst.h>

#include <memory>
#include <string>

#include "modules/main/presenter.h"
#include "specific_classes/config.h"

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
    std::unique_ptr<Presenter> presenter;  // declared last, so it goes before the Config
};

}  // namespace tebrio
