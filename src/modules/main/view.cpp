/*
 * Turns the main window's controls into the choices of a generation and into named numbers that
 * can be stored and put back. The table kRemembered serves both directions of the storing:
 * remembered_values() reads each row's control, and restore_values() parses the text, checks it
 * against the row's range and sets the control. get_values() does not use the table, so a new
 * control has to be added in both places. The file also fills the about box and keeps the window
 * open while it has a child frame.
 */
#include "modules/main/view.h"

#include <wx/dcclient.h>

#include <charconv>
#include <system_error>

#include "classes/wxp/placeholder.h"
#include "classes/wxp/word_wrap.h"
#include "classes/wxp/wx_text.h"
#include "platform/translate.h"
#include "specific_classes/config.h"

namespace tebrio {
namespace {

// In pixels, the unit in which about_info measures.
constexpr int kAboutWidth = 500;

// A heat spin control at its end of the range takes every heat on that side, whatever
// number the file gives it.
std::optional<int> heat_bound(const wxSpinCtrl& control, int open_end) {
    // With an open end of 0, a value of 0 gives no bound and 3 gives the bound 3.
    const int value = control.GetValue();
    return value == open_end ? std::nullopt : std::optional<int>(value);
}

// How a remembered control is read and set, as a number in its range.
struct RememberedControl {
    // The key in the window's variables and so in the settings file: renaming it loses the stored
    // value. It must differ from the geometry names of ViewPlus, which the savers skip.
    const char* name;
    int (*get)(const Main& form);
    void (*set)(Main& form, int value);
    int low;
    int high;
};

// For the choice controls the range is that of the item indexes, so it has to grow with the list.
// A control without a selection reports -1, which is stored but lies below `low` and is ignored on
// restoring.
constexpr RememberedControl kRemembered[] = {
    {"from_event", [](const Main& f) { return f.spn_from_event->GetValue(); },
     [](Main& f, int v) { f.spn_from_event->SetValue(v); }, 0, 999},
    {"to_event", [](const Main& f) { return f.spn_to_event->GetValue(); },
     [](Main& f, int v) { f.spn_to_event->SetValue(v); }, 0, 999},
    {"from_heat", [](const Main& f) { return f.spn_from_heat->GetValue(); },
     [](Main& f, int v) { f.spn_from_heat->SetValue(v); }, 0, 999},
    {"to_heat", [](const Main& f) { return f.spn_to_heat->GetValue(); },
     [](Main& f, int v) { f.spn_to_heat->SetValue(v); }, 0, 999},
    {"phase", [](const Main& f) { return f.cho_phase->GetSelection(); },
     [](Main& f, int v) { f.cho_phase->SetSelection(v); }, 0, 2},
    {"sort", [](const Main& f) { return f.cho_sort->GetSelection(); },
     [](Main& f, int v) { f.cho_sort->SetSelection(v); }, 0, 1},
    {"paper", [](const Main& f) { return f.cho_paper->GetSelection(); },
     [](Main& f, int v) { f.cho_paper->SetSelection(v); }, 0, 1},
    {"empty_lanes", [](const Main& f) { return f.chk_empty_lanes->GetValue() ? 1 : 0; },
     [](Main& f, int v) { f.chk_empty_lanes->SetValue(v == 1); }, 0, 1},
    {"stacked", [](const Main& f) { return f.chk_stacked->GetValue() ? 1 : 0; },
     [](Main& f, int v) { f.chk_stacked->SetValue(v == 1); }, 0, 1},
};

// Takes the text only when all of it is a number in the range, both ends included: for 0 to 999,
// "12" gives 12, while "", "12a", " 12" and "1000" give nothing.
std::optional<int> number_in(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

View::View(Presenter& /*presenter*/) : Main(nullptr), view_plus(this), msg(this) {
    // Names the window's section in the settings file, so it has to be set before view_plus loads
    // or saves.
    SetName("main");
}

Choices View::get_values() const {
    // The choice controls list the phases and the orders in the enumerations' own order; a
    // control without a selection keeps the first.
    Choices choices{spn_from_event->GetValue(), spn_to_event->GetValue(),
                    phase_from_index(cho_phase->GetSelection()).value_or(Phase::all),
                    sort_order_from_index(cho_sort->GetSelection()).value_or(SortOrder::by_lane)};
    // The lower bound is open at its control's minimum, the upper one at its control's maximum.
    choices.from_heat = heat_bound(*spn_from_heat, spn_from_heat->GetMin());
    choices.to_heat = heat_bound(*spn_to_heat, spn_to_heat->GetMax());
    choices.empty_lanes = chk_empty_lanes->GetValue();
    choices.stacked = chk_stacked->GetValue();
    // Every index but 1 means A4, a missing selection included.
    choices.paper = cho_paper->GetSelection() == 1 ? Paper::letter : Paper::a4;
    return choices;
}

std::vector<std::pair<std::string, int>> View::remembered_values() const {
    std::vector<std::pair<std::string, int>> values;
    for (const RememberedControl& control : kRemembered) {
        values.emplace_back(control.name, control.get(*this));
    }
    return values;
}

// A value that is missing, malformed or out of range leaves its control as it was.
void View::restore_values(
    const std::function<std::optional<std::string>(const std::string& name)>& stored) {
    for (const RememberedControl& control : kRemembered) {
        if (const std::optional<std::string> text = stored(control.name)) {
            if (const std::optional<int> value = number_in(*text, control.low, control.high)) {
                control.set(*this, *value);
            }
        }
    }
}

wxAboutDialogInfo View::about_info(const Config& config) const {
    wxClientDC dc(panel);
    // Holds a reference to the local `dc`, so it must not outlive this call.
    const TextWidth measure = [&dc](std::string_view text) {
        return dc.GetTextExtent(wx_text(std::string(text))).GetWidth();
    };
    wxAboutDialogInfo info;
    info.SetName(wx_text(config.app_name));
    info.SetVersion(wx_text(config.app_version));
    info.SetDescription(
        wx_text(word_wrap(config.app_description, kAboutWidth, measure, LongWords::keep)));
    info.SetCopyright(wx_text(config.app_copyright));
    // The program has no web site; its guide ships with it, and a build tree has none.
    if (!config.app_user_guide.empty()) {
        info.SetWebSite(wx_text(config.app_user_guide), wx_text(tr("User guide")));
    }
    info.AddDeveloper(wx_text(config.app_developer));
    info.AddTranslator(wx_text(config.app_developer));
    info.SetLicence(
        wx_text(word_wrap(config.app_license, kAboutWidth, measure, LongWords::break_at_width)));
    info.SetIcon(view_plus.app_icon);
    return info;
}

void View::about(const Config& config) {
    wxAboutBox(about_info(config), this);
}

// The first child frame found stops the closing: the user is told its title and this window stays.
// Children that are not frames, such as panels and dialogs, do not hold it open.
void View::close() {
    for (wxWindow* const child : GetChildren()) {
        if (auto* const frame = dynamic_cast<wxFrame*>(child)) {
            Messages(frame).warning(
                replace_each(tr("First close window %s."), "%s", utf8_text(frame->GetTitle())));
            return;
        }
    }
    closed = true;
    Close();
    Destroy();
}

}  // namespace tebrio
