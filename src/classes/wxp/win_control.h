#pragma once

#include <string>

class wxWindow;

namespace tebrio {

class WinControl {
  public:
    // The open window of that name, brought to the front (shown, restored, focused); null
    // when no window bears the name.
    wxWindow* check_exists_window(const std::string& name);
};

}  // namespace tebrio
