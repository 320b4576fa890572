#include "modules/main/view.h"

#include <wx/dcclient.h>

#include "classes/wxp/placeholder.h"
#include "classes/wxp/word_wrap.h"
#include "classes/wxp/wx_text.h"
#include "platform/translate.h"
#include "specific_classes/config.h"

namespace tebrio {
namespace {

constexpr int kAboutWidth = 500;

}  // namespace

View::View(Presenter& /*presenter*/) : Main(nullptr), view_plus(this), msg(this) {
    SetName("main");
}

Choices View::get_values() const {
    // The choice controls list the phases and the orders in the enumerations' own order; a
    // control without a selection keeps the first.
    return Choices{spn_from_event->GetValue(), spn_to_event->GetValue(),
                   phase_from_index(cho_phase->GetSelection()).value_or(Phase::all),
                   sort_order_from_index(cho_sort->GetSelection()).value_or(SortOrder::by_lane)};
}

wxAboutDialogInfo View::about_info(const Config& config) const {
    wxClientDC dc(panel);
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
