#pragma once
// Binds the main window's buttons to the presenter.

#include <wx/event.h>
#include <type_traits>  // wx/weakref.h needs it and does not include it

#include <wx/weakref.h>

#include "modules/main/view.h"

namespace tebrio {

class Presenter;

class Interactor {
  public:
    Interactor() = default;
    ~Interactor();
    Interactor(const Interactor&) = delete;
    Interactor& operator=(const Interactor&) = delete;

    void install(Presenter& presenter, View& view);

    void on_generate(wxCommandEvent& event);
    void on_about(wxCommandEvent& event);
    void on_close(wxCommandEvent& event);

    Presenter* presenter = nullptr;
    wxWeakRef<View> view;
};

}  // namespace tebrio
