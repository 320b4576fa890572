/*
 * Declares the form as a frame with public pointers to its controls, which a derived class such as
 * View can read and set directly.
 */
#pragma once
// The main window's form, laid out as the GUI designer gives it: controls only, no behaviour.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace tebrio {

// The pointers are set once, in the constructor. wxWidgets destroys the controls together with
// their parent window, so they must not be deleted here or used after the frame is gone.
class Main : public wxFrame {
  public:
    explicit Main(wxWindow* parent);

    wxPanel* panel;
    wxStaticText* m_staticText13;
    wxStaticText* m_staticText61;
    wxStaticText* m_staticText3;
    wxStaticText* m_staticText7;
    wxSpinCtrl* spn_from_event;
    wxStaticText* m_staticText8;
    wxSpinCtrl* spn_from_heat;
    wxStaticText* m_staticText71;
    wxSpinCtrl* spn_to_event;
    wxStaticText* m_staticText81;
    wxSpinCtrl* spn_to_heat;
    wxStaticText* m_staticText711;
    wxChoice* cho_phase;
    wxStaticText* m_staticText72;
    wxChoice* cho_sort;
    wxStaticText* m_staticText73;
    wxChoice* cho_paper;
    wxCheckBox* chk_empty_lanes;
    wxCheckBox* chk_stacked;
    wxButton* btn_generate;
    wxButton* btn_about;
    wxButton* btn_close;
};

}  // namespace tebrio
