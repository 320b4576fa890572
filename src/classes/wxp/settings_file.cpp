/*
 * Loads a settings file into a wxFileConfig and publishes it, with the file's folder and name, in
 * static members of ViewPlus. The constructor sets them and the destructor clears them, so a
 * SettingsFile must outlive their use, and a second one alive at the same time would overwrite the
 * first one's values.
 */
#include "classes/wxp/settings_file.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/wfstream.h>

#include <iostream>

#include "classes/wxp/view_plus.h"
#include "classes/wxp/wx_text.h"
#include "platform/path_text.h"
#include "platform/platform_code.h"
#include "platform/translate.h"

namespace tebrio {
namespace {

// An absent file gives an empty store without a word, an unreadable one an empty store and a
// message, so the constructor gets a store in either case.
std::unique_ptr<wxFileConfig> read_store(const std::string& path) {
    if (wxFileName::FileExists(wx_text(path))) {
        wxFileInputStream file(wx_text(path));
        if (file.IsOk()) {
            return std::make_unique<wxFileConfig>(file);
        }
        std::cout << format_translated("Cannot read the settings file \"{}\"", path) << std::endl;
    }
    return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxEmptyString,
                                          wxEmptyString, 0);
}

}  // namespace

SettingsFile::SettingsFile(const std::string& path) : store_(read_store(path)) {
    ViewPlus::shared_prefs = store_.get();
    const wxFileName file(wx_text(path));
    ViewPlus::app_path_folder = utf8_text(file.GetPath()) + kPathSeparator;
    ViewPlus::file_name = utf8_text(file.GetFullName());
}

SettingsFile::~SettingsFile() {
    // The shared pointer does not own the store, so it is cleared before store_ is destroyed.
    ViewPlus::shared_prefs = nullptr;
    ViewPlus::app_path_folder.reset();
    ViewPlus::file_name.reset();
}

std::string SettingsFile::user_file(const std::string& program) {
    return utf8_text(wxFileConfig::GetLocalFileName(wx_text(program)));
}

}  // namespace tebrio
