/*
 * Builds the main window in one constructor: a frame holding one panel, the panel's controls, and
 * the nested sizers that place them. No event is bound here; the buttons and inputs are reachable
 * through the public pointers that the constructor fills in. Controls are made from top to bottom,
 * then the panel is fitted, and last the frame is grown in height and, if needed, in width. That
 * final part depends on its order, since each size is computed from the one before.
 */
#include "modules/main/w_main.h"

#include <wx/sizer.h>

#include "classes/wxp/wx_text.h"
#include "platform/translate.h"

namespace tebrio {
namespace {

// The panel passed as parent owns the control, so the pointer returned is for use and not for
// deleting. Wrap(-1) leaves the text unwrapped, so a long translation asks for more width, which
// the end of the constructor then provides.
wxStaticText* label(wxWindow* parent, const std::string& translated) {
    auto* const control = new wxStaticText(parent, wxID_ANY, wx_text(translated));
    control->Wrap(-1);
    return control;
}

}  // namespace

// The style has no resize border and no close box, so the size worked out below is the one the
// user keeps.
Main::Main(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wx_text(tr("Tebrio")), wxDefaultPosition, wxSize(479, 406),
              wxCAPTION | wxBORDER_NONE) {
    // Default sizes here mean no lower or upper limit, so the SetSize and SetClientSize calls at
    // the end are not clamped.
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    auto* const frame_box = new wxBoxSizer(wxVERTICAL);

    panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // Set before any child exists, because wxWidgets controls take their parent's font when they
    // are created.
    panel->SetFont(wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                          wxFONTWEIGHT_NORMAL, false, "Tahoma"));
    panel->SetBackgroundColour(wxColour(149, 187, 226));

    auto* const panel_box = new wxBoxSizer(wxVERTICAL);
    auto* const centre_row = new wxBoxSizer(wxHORIZONTAL);
    auto* const centre_column = new wxBoxSizer(wxVERTICAL);
    auto* const heading_box = new wxBoxSizer(wxVERTICAL);

    m_staticText13 = label(panel, tr("Tebrio"));
    m_staticText13->SetFont(
        wxFont(20, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Sans"));
    // No border below: the version line belongs close under the heading.
    heading_box->Add(m_staticText13, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxRIGHT | wxLEFT, 20);

    m_staticText61 = label(panel, tr("v. 1.1 - 20220111"));
    heading_box->Add(m_staticText61, 0, wxBOTTOM | wxRIGHT | wxLEFT, 15);

    centre_column->Add(heading_box, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    m_staticText3 = label(panel, tr("Generator of referee's tokens for swimming"));
    m_staticText3->SetFont(wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT,
                                  wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL, false, wxEmptyString));
    centre_column->Add(m_staticText3, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 15);

    auto* const from_row = new wxBoxSizer(wxHORIZONTAL);
    m_staticText7 = label(panel, tr("From event:"));
    // Proportion 1 gives the label the row's spare width, which pushes the inputs to the right
    // edge so that the rows line up.
    from_row->Add(m_staticText7, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    spn_from_event = new wxSpinCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, wxSP_ARROW_KEYS, 0, 999, 0);
    from_row->Add(spn_from_event, 0, wxALL, 5);
    m_staticText8 = label(panel, tr("heat:"));
    from_row->Add(m_staticText8, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    spn_from_heat = new wxSpinCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 0, 999, 0);
    from_row->Add(spn_from_heat, 0, wxALL, 5);
    centre_column->Add(from_row, 0, wxEXPAND, 0);

    auto* const to_row = new wxBoxSizer(wxHORIZONTAL);
    m_staticText71 = label(panel, tr("To event:"));
    to_row->Add(m_staticText71, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Same 0 to 999 range as the other spin controls, but starting at 99; the heat beside it
    // starts at the top of the range.
    spn_to_event = new wxSpinCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 0, 999, 99);
    to_row->Add(spn_to_event, 0, wxALL, 5);
    m_staticText81 = label(panel, tr("heat:"));
    to_row->Add(m_staticText81, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    spn_to_heat = new wxSpinCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 0, 999, 999);
    to_row->Add(spn_to_heat, 0, wxALL, 5);
    centre_column->Add(to_row, 0, wxEXPAND, 0);

    auto* const phase_row = new wxBoxSizer(wxHORIZONTAL);
    m_staticText711 = label(panel, tr("Phase:"));
    phase_row->Add(m_staticText711, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The position in this array is the selection number: 0 for All, 1 for Final, 2 for
    // Preliminar. Code that reads or sets the selection relies on this order, so a new entry
    // belongs at the end.
    const wxString phases[] = {wx_text(tr("All")), wx_text(tr("Final")), wx_text(tr("Preliminar"))};
    cho_phase = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(phases),
                             phases, 0);
    // A wxChoice starts with nothing selected, and GetSelection would then give wxNOT_FOUND; this
    // makes the first entry the default.
    cho_phase->SetSelection(0);
    phase_row->Add(cho_phase, 0, wxALL, 5);
    centre_column->Add(phase_row, 0, wxEXPAND, 0);

    auto* const sort_row = new wxBoxSizer(wxHORIZONTAL);
    m_staticText72 = label(panel, tr("Sort:"));
    sort_row->Add(m_staticText72, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Selection numbers again follow the order: 0 for Por pista, 1 for Por proba.
    const wxString orders[] = {wx_text(tr("Por pista")), wx_text(tr("Por proba"))};
    cho_sort = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(orders),
                            orders, 0);
    cho_sort->SetSelection(0);
    sort_row->Add(cho_sort, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    centre_column->Add(sort_row, 0, wxEXPAND, 0);

    // The rows added to the designed form; the window grows by their height alone.
    auto* const paper_row = new wxBoxSizer(wxHORIZONTAL);
    m_staticText73 = label(panel, tr("Paper:"));
    paper_row->Add(m_staticText73, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // 0 is A4 and 1 is Letter.
    const wxString papers[] = {wx_text(tr("A4")), wx_text(tr("Letter"))};
    cho_paper = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(papers),
                             papers, 0);
    cho_paper->SetSelection(0);
    paper_row->Add(cho_paper, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    centre_column->Add(paper_row, 0, wxEXPAND, 0);

    chk_empty_lanes = new wxCheckBox(panel, wxID_ANY, wx_text(tr("Cards for empty lanes")));
    centre_column->Add(chk_empty_lanes, 0, wxALL, 5);
    chk_stacked = new wxCheckBox(panel, wxID_ANY, wx_text(tr("Stacked for cutting")));
    centre_column->Add(chk_stacked, 0, wxALL, 5);
    // The row's minimum height already includes its controls' borders, but a check box's best size
    // does not, so two boxes with 5 above and 5 below add 4 * 5. With a row of 33 and boxes of 20
    // each, this gives 33 + 20 + 20 + 20 = 93. Another added row must be counted here too.
    const int added_height = paper_row->GetMinSize().y + chk_empty_lanes->GetBestSize().y +
                             chk_stacked->GetBestSize().y + 4 * 5;

    // A stretching spacer that keeps the generate button at the bottom of the column.
    centre_column->Add(0, 0, 1, wxEXPAND, 0);

    btn_generate = new wxButton(panel, wxID_ANY, wx_text(tr("Generate referee's tokens ")));
    centre_column->Add(btn_generate, 0, wxALL | wxEXPAND, 5);

    centre_row->Add(centre_column, 1, wxEXPAND, 0);
    panel_box->Add(centre_row, 1, wxALIGN_CENTER_HORIZONTAL, 0);

    // Shares the spare height equally with the centre row, both having proportion 1, and keeps the
    // button row at the bottom.
    panel_box->Add(0, 0, 1, wxEXPAND, 0);

    auto* const button_row = new wxBoxSizer(wxHORIZONTAL);
    btn_about = new wxButton(panel, wxID_ANY, wx_text(tr("About")));
    button_row->Add(btn_about, 0, wxALL, 5);
    // Takes the width left over, so About stays at the left and Close at the right.
    button_row->Add(0, 0, 1, wxEXPAND, 0);
    btn_close = new wxButton(panel, wxID_ANY, wx_text(tr("Close")));
    button_row->Add(btn_close, 0, wxALL, 5);
    panel_box->Add(button_row, 0, wxEXPAND, 0);

    // The panel owns its sizer from here on, and through it the nested ones. Fit needs the
    // complete tree, so no control may be added after this point without a new layout.
    panel->SetSizer(panel_box);
    panel->Layout();
    panel_box->Fit(panel);
    frame_box->Add(panel, 1, wxEXPAND, 0);

    SetSizer(frame_box);
    // Only the height grows: with 93 added, 406 becomes 499.
    SetSize(GetSize() + wxSize(0, added_height));
    // The designed width holds unless the system's fonts need more room (wine's are wider
    // than the design's): then the window widens just enough that no text is cut at its edge.
    const int needed = panel_box->GetMinSize().x;
    // Compared with the client area, not the outer size, because the panel has no use of the
    // frame's decorations. If the panel needs 520 and the client width is 479, the width becomes
    // 520 and the height stays.
    const wxSize client = GetClientSize();
    if (needed > client.x) {
        SetClientSize(wxSize(needed, client.y));
    }
    // Places the children for the final size; centring comes last because it depends on that size.
    Layout();
    Centre(wxBOTH);
}

}  // namespace tebrio
