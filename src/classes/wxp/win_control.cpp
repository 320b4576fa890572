/*
 * Finds a window by its toolkit name and brings it up; Restore() exists for top-level windows
 * alone, so other windows are just shown and focused.
 */
#include "classes/wxp/win_control.h"

#include <wx/toplevel.h>

#include "classes/wxp/wx_text.h"

namespace tebrio {

wxWindow* WinControl::check_exists_window(const std::string& name) {
    wxWindow* const window = wxWindow::FindWindowByName(wx_text(name));
    if (window == nullptr) {
        return nullptr;
    }
    window->Show();
    if (auto* const top_level = dynamic_cast<wxTopLevelWindow*>(window)) {
        top_level->Restore();
    }
    window->SetFocus();
    return window;
}

}  // namespace tebrio
