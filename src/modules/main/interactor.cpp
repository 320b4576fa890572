/*
 * Connects the main window's buttons to the presenter: each handler passes the click on, then
 * skips the event so that further handlers still get it. Unbind has to name the same event, method
 * and object as Bind did, or the toolkit finds no binding to remove.
 */
#include "modules/main/interactor.h"

#include "modules/main/presenter.h"

namespace tebrio {

Interactor::~Interactor() {
    // The window normally goes first; when it outlives us its buttons must not call back.
    if (view) {
        view->btn_close->Unbind(wxEVT_BUTTON, &Interactor::on_close, this);
        view->btn_generate->Unbind(wxEVT_BUTTON, &Interactor::on_generate, this);
        view->btn_about->Unbind(wxEVT_BUTTON, &Interactor::on_about, this);
    }
}

// Keeps a bare pointer to the presenter, which must outlive the bindings.
void Interactor::install(Presenter& presenter_, View& view_) {
    presenter = &presenter_;
    view = &view_;
    view_.btn_close->Bind(wxEVT_BUTTON, &Interactor::on_close, this);
    view_.btn_generate->Bind(wxEVT_BUTTON, &Interactor::on_generate, this);
    view_.btn_about->Bind(wxEVT_BUTTON, &Interactor::on_about, this);
}

void Interactor::on_generate(wxCommandEvent& event) {
    presenter->generate();
    event.Skip();
}

void Interactor::on_about(wxCommandEvent& event) {
    presenter->about();
    event.Skip();
}

void Interactor::on_close(wxCommandEvent& event) {
    presenter->close();
    event.Skip();
}

}  // namespace tebrio
