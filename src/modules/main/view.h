#pragma once
// The main window: the form plus the operations the presenter calls.

#include <wx/aboutdlg.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "classes/wxp/messages.h"
#include "classes/wxp/view_plus.h"
#include "classes/wxp/win_control.h"
#include "modules/main/w_main.h"
#include "specific_classes/referee_tokens/choices.h"

namespace tebrio {

class Config;
class Presenter;

class View : public Main {
  public:
    explicit View(Presenter& presenter);

    Choices get_values() const;
    // The choices' controls as numbers, under the names they are remembered by between runs.
    std::vector<std::pair<std::string, int>> remembered_values() const;
    // Puts back what remembered_values gave; a name missing, or a text that is not a number in
    // its control's range, leaves that control as it is.
    void restore_values(
        const std::function<std::optional<std::string>(const std::string& name)>& stored);
    // The about box's contents, texts wrapped as the panel's drawing context measures them.
    wxAboutDialogInfo about_info(const Config& config) const;
    void about(const Config& config);
    // Closes and destroys the window, unless a secondary frame of it is still open.
    void close();

    ViewPlus view_plus;
    WinControl win_control;
    Messages msg;
    bool closed = false;
};

}  // namespace tebrio
