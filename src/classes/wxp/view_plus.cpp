/*
 * Moves a window's state between the toolkit's window, the map `vars` and a wxFileConfig store,
 * where each window has a group bearing its wxWindow name. start() loads first and shows
 * afterwards, so position, size and icon are in place before the window appears. Both savers
 * update the window's group and then have write_file() write the whole store, so the groups of
 * other windows sharing it go out as well. The choice-control helpers at the end don't touch the
 * store; they work on the client objects attached to the items.
 */
#include "classes/wxp/view_plus.h"

#include <wx/checklst.h>
#include <wx/ctrlsub.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <iostream>
#include <stdexcept>

#include "classes/wxp/wx_text.h"
#include "platform/translate.h"

namespace tebrio {
namespace {

// load_prefs copies these entries into `vars` with all the others, so the savers have to filter
// them out; otherwise the texts loaded earlier would overwrite the geometry in the store.
constexpr const char* kGeometry[] = {"pos_x", "pos_y", "width", "height"};

bool is_geometry(const std::string& name) {
    for (const char* option : kGeometry) {
        if (name == option) {
            return true;
        }
    }
    return false;
}

// Puts the store's path on the window's section for as long as it lives.
class InSection {
  public:
    InSection(wxFileConfig& store, const wxString& section) : store_(store), old_(store.GetPath()) {
        // The leading slash makes the path absolute, so the section is found from whatever path
        // the store is on.
        store_.SetPath("/" + section);
    }
    ~InSection() { store_.SetPath(old_); }
    InSection(const InSection&) = delete;
    InSection& operator=(const InSection&) = delete;

  private:
    wxFileConfig& store_;
    const wxString old_;
};

// wxConfig reads "$NAME" in a text as an environment variable; a window's texts are its own
// and come back as they were stored.
class LiteralReads {
  public:
    explicit LiteralReads(wxFileConfig& store)
        : store_(store), expanding_(store.IsExpandingEnvVars()) {
        store_.SetExpandEnvVars(false);
    }
    ~LiteralReads() { store_.SetExpandEnvVars(expanding_); }
    LiteralReads(const LiteralReads&) = delete;
    LiteralReads& operator=(const LiteralReads&) = delete;

  private:
    wxFileConfig& store_;
    const bool expanding_;
};

// A missing entry leaves the 0 in place: a section with "pos_x" but no "pos_y" puts the window at
// y = 0.
int read_int(wxFileConfig& store, const char* option) {
    long value = 0;
    store.Read(option, &value);
    return static_cast<int>(value);
}

}  // namespace

// The store is picked here, so a later change of shared_prefs does not reach this helper. A shared
// store is borrowed and has to outlive the loads and saves made through it.
ViewPlus::ViewPlus(wxTopLevelWindow* view) : view(view), prefs(shared_prefs) {
    if (prefs == nullptr) {
        // No file behind it: an empty store that reads and writes nothing by itself.
        own_prefs_ = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxEmptyString,
                                                    wxEmptyString, 0);
        prefs = own_prefs_.get();
    }
}

// Defined here because deleting own_prefs_ needs the complete wxFileConfig, which the header only
// declares.
ViewPlus::~ViewPlus() = default;

// A modal start returns once the dialog is closed. A window that is not a wxDialog is shown
// modelessly even when `modal` is set.
void ViewPlus::start(bool modal) {
    load_prefs();
    if (modal) {
        if (auto* const dialog = dynamic_cast<wxDialog*>(view)) {
            dialog->ShowModal();
            return;
        }
    }
    view->Show();
}

void ViewPlus::load_prefs() {
    const wxString section = view->GetName();
    bool has_position = false;
    bool has_size = false;
    int x = 0, y = 0, width = 0, height = 0;
    // SetPath creates a group that is missing, so the section is entered only when it exists;
    // loading adds no empty group to the store.
    if (prefs->HasGroup("/" + section)) {
        InSection in_section(*prefs, section);
        const LiteralReads literal(*prefs);
        wxString option;
        long cookie = 0;
        for (bool more = prefs->GetFirstEntry(option, cookie); more;
             more = prefs->GetNextEntry(option, cookie)) {
            // A stored entry replaces a variable of the same name set before the load; variables
            // without an entry keep their value.
            vars[utf8_text(option)] = utf8_text(prefs->Read(option, wxString()));
        }
        if (prefs->HasEntry("pos_x")) {
            has_position = true;
            x = read_int(*prefs, "pos_x");
            y = read_int(*prefs, "pos_y");
        }
        if (prefs->HasEntry("width")) {
            has_size = true;
            width = read_int(*prefs, "width");
            height = read_int(*prefs, "height");
        }
    }
    // Each coordinate is judged by itself: a stored (-8, 120) becomes (50, 120), and 0 stays 0.
    if (has_position) {
        // A window stored off the left or top edge comes back a little inside it.
        x = x < 0 ? 50 : x;
        y = y < 0 ? 50 : y;
        std::cout << "improvement for to work with dual monitors" << std::endl;
        view->Move(x, y);
    } else {
        view->CenterOnScreen();
    }
    if (has_size) {
        view->SetSize(width, height);
    }
    if (app_icon_source) {
        // The main window's about box takes its icon from this field, so loading has to come
        // first.
        app_icon = app_icon_source();
        view->SetIcon(app_icon);
    }
}

// Does not check file_name itself; stop() does so before calling.
void ViewPlus::save_prefs() {
    const wxString section = view->GetName();
    {
        InSection in_section(*prefs, section);
        const wxPoint position = view->GetPosition();
        const wxSize size = view->GetSize();
        prefs->Write("pos_x", wxString::Format("%d", position.x));
        prefs->Write("pos_y", wxString::Format("%d", position.y));
        prefs->Write("width", wxString::Format("%d", size.x));
        prefs->Write("height", wxString::Format("%d", size.y));
        // Nothing is deleted here, so entries of the group that `vars` lacks stay in the store.
        for (const auto& [name, value] : vars) {
            if (!is_geometry(name)) {
                prefs->Write(wx_text(name), wx_text(value));
            }
        }
    }
    write_file();
}

void ViewPlus::save_vars() {
    if (!file_name) {
        return;
    }
    {
        InSection in_section(*prefs, view->GetName());
        for (const auto& [name, value] : vars) {
            if (!is_geometry(name)) {
                prefs->Write(wx_text(name), wx_text(value));
            }
        }
    }
    if (app_path_folder) {
        // Missing parent folders are made too, and an existing folder is no error. The result is
        // not checked, because a folder that could not be made shows as a failed opening in
        // write_file().
        wxFileName::Mkdir(wx_text(*app_path_folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    write_file();
}

void ViewPlus::write_file() {
    // The failure is told by the exception; the toolkit's own log window would tell it twice.
    const wxLogNull quiet;
    const std::string path = app_path_folder.value_or("") + file_name.value_or("");
    wxFileOutputStream file(wx_text(path));
    // The order counts: a stream that did not open is not written to, and closing is checked as
    // well because a write error may surface only then.
    if (!file.IsOk() || !prefs->Save(file) || !file.Close()) {
        throw std::runtime_error(format_translated("Cannot write the settings file \"{}\"", path));
    }
}

// Saving comes before Destroy() because it asks the window for its position and size.
void ViewPlus::stop() {
    if (file_name) {
        save_prefs();
    }
    view->Destroy();
}

void ViewPlus::set_var(const std::string& name, const std::string& value) {
    vars[name] = value;
}

std::optional<std::string> ViewPlus::get_var(const std::string& name) const {
    const auto found = vars.find(name);
    if (found == vars.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Both sums grow with each display, however they are arranged: two client areas of 1920 x 1040
// give (3840, 2080), not the size of the desktop they span.
std::pair<int, int> ViewPlus::get_display_size() {
    int width = 0;
    int height = 0;
    for (unsigned index = 0; index < wxDisplay::GetCount(); ++index) {
        const wxRect area = wxDisplay(index).GetClientArea();
        width += area.width;
        height += area.height;
    }
    return {width, height};
}

std::optional<ClientValue> ViewPlus::cho_get(wxItemContainer* choice) {
    const int selection = choice->GetSelection();
    if (choice->IsEmpty() || selection == wxNOT_FOUND || !choice->HasClientObjectData()) {
        return std::nullopt;
    }
    const auto* data = dynamic_cast<const ClientValueData*>(
        choice->GetClientObject(static_cast<unsigned>(selection)));
    if (data == nullptr) {
        return std::nullopt;
    }
    return data->value;
}

// Values count as equal when their text forms are, and the first match wins. Without a match the
// selection stays as it was.
void ViewPlus::cho_set(wxItemContainer* choice, const ClientValue& value) {
    if (!choice->HasClientObjectData()) {
        return;
    }
    const std::string wanted = text_form(value);
    for (unsigned index = 0; index < choice->GetCount(); ++index) {
        const auto* data = dynamic_cast<const ClientValueData*>(choice->GetClientObject(index));
        if (data != nullptr && text_form(data->value) == wanted) {
            choice->SetSelection(static_cast<int>(index));
            return;
        }
    }
}

void ViewPlus::cho_load(wxItemContainer* choice,
                        const std::vector<std::pair<std::string, ClientValue>>& values,
                        const std::optional<ClientValue>& default_) {
    choice->Clear();
    // A check list box keeps the check state where other controls keep client data.
    const bool texts_only = dynamic_cast<wxCheckListBox*>(choice) != nullptr;
    for (const auto& [text, value] : values) {
        if (texts_only) {
            choice->Append(wx_text(text));
        } else {
            // The control owns the client object and deletes it with its item, so nothing is freed
            // here.
            choice->Append(wx_text(text), new ClientValueData(value));
        }
    }
    // In a check list box filled with texts alone, cho_set finds no client objects and the default
    // selects nothing.
    if (default_) {
        cho_set(choice, *default_);
    }
}

}  // namespace tebrio
