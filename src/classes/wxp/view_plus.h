#pragma once
// Starts a window of the toolkit: applies its stored geometry and named variables, gives it
// the application icon and shows it; writes the preferences back when it stops.

#include <wx/icon.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "classes/wxp/client_value.h"

class wxFileConfig;
class wxItemContainer;
class wxTopLevelWindow;

namespace tebrio {

class ViewPlus {
  public:
    explicit ViewPlus(wxTopLevelWindow* view);
    ~ViewPlus();
    ViewPlus(const ViewPlus&) = delete;
    ViewPlus& operator=(const ViewPlus&) = delete;

    // Shared by every window's helper; each is unset until a program sets it. A shared store
    // is taken by the helpers made after it is set.
    inline static wxFileConfig* shared_prefs = nullptr;
    inline static std::optional<std::string> app_path_folder;  // ends in the path separator
    inline static std::optional<std::string> file_name;        // unset: nothing is saved
    // The icon every started window gets. The toolkit knows no program's pictures: the
    // program registers its icon here before its first window starts. Unset: no icon.
    inline static std::function<wxIcon()> app_icon_source;

    void start(bool modal = false);
    void load_prefs();
    // Throws std::runtime_error when the settings file cannot be written.
    void save_prefs();
    // Writes the window's variables into the store and the store into the settings file,
    // making its folder when it is missing; the stored geometry stays as it was, so a window
    // that the toolkit places is placed so again. Nothing without a settings file name.
    // Throws std::runtime_error when the file cannot be written.
    void save_vars();
    void stop();

    void set_var(const std::string& name, const std::string& value);
    std::optional<std::string> get_var(const std::string& name) const;

    // The client areas of all displays added up: (sum of widths, sum of heights).
    static std::pair<int, int> get_display_size();

    static std::optional<ClientValue> cho_get(wxItemContainer* choice);
    static void cho_set(wxItemContainer* choice, const ClientValue& value);
    static void cho_load(wxItemContainer* choice,
                         const std::vector<std::pair<std::string, ClientValue>>& values,
                         const std::optional<ClientValue>& default_ = {});

    wxTopLevelWindow* const view;
    std::map<std::string, std::string> vars;
    wxFileConfig* prefs;  // the shared store, or this helper's own
    wxIcon app_icon;

  private:
    void write_file();

    std::unique_ptr<wxFileConfig> own_prefs_;
};

}  // namespace tebrio
