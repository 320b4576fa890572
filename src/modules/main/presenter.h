#pragma once
// Carries out the main window's three commands.

#include <type_traits>  // wx/weakref.h needs it and does not include it

#include <wx/weakref.h>

#include <functional>
#include <string>

#include "modules/main/interactor.h"
#include "modules/main/model.h"
#include "modules/main/view.h"

namespace tebrio {

class ChampionshipReader;
class Config;

class Presenter {
  public:
    // The report step of a generation: database path, output path and the window's choices.
    using Report = std::function<GenerationSummary(
        const std::string& dbs_path, const std::string& report_path, const Choices& chosen)>;

    // Builds the window, binds its buttons and shows it. Every generation reads its database
    // through `reader`.
    Presenter(Config& config, ChampionshipReader& reader);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    void generate();
    void about();
    void close();
    void set_path();

    Model model;
    wxWeakRef<View> view;  // the toolkit destroys the window; this follows it
    // The token collection's report by default; a test puts an observer here to see what a
    // generation hands on without a database.
    Report report;
    // Opens the written PDF in the system's viewer; false when none could be started. A test
    // puts an observer here.
    std::function<bool(const std::string& path)> open_document;

  private:
    Config& config() const { return model.referee_tokens.config; }
    void end_with_failure(const std::string& message);
    // Keeps the window's choices in the settings file for the next run.
    void remember_choices();

    Interactor interactor_;
};

}  // namespace tebrio
