#include "platform/translate.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <memory>

namespace tebrio {
namespace {

// Reads exactly the one file the program names, instead of wx's search through
// language folders, so the catalogue is found where the program keeps it.
class SingleFileLoader final : public wxTranslationsLoader {
  public:
    explicit SingleFileLoader(wxString path) : path_(std::move(path)) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& /*lang*/) override {
        if (!wxFileName::FileExists(path_)) {
            return nullptr;
        }
        wxLogNull quiet;  // an invalid file means "no catalogue", not a message box
        return wxMsgCatalog::CreateFromFile(path_, domain);
    }

    wxArrayString GetAvailableTranslations(const wxString& /*domain*/) const override { return {}; }

  private:
    wxString path_;
};

constexpr const char* kDomain = "messages";

}  // namespace

std::string tr(const char* key) {
    wxTranslations* const translations = wxTranslations::Get();
    if (translations == nullptr) {
        return key;
    }
    const wxString* const found =
        translations->GetTranslatedString(wxString::FromUTF8(key), kDomain);
    if (found == nullptr) {
        return key;
    }
    return std::string(found->utf8_str());
}

void install_catalogue(const std::string& language) {
    auto translations = std::make_unique<wxTranslations>();
    const wxString path = wxString::Format("locale/messages_%s.mo", wxString::FromUTF8(language));
    translations->SetLoader(new SingleFileLoader(path));
    translations->SetLanguage(wxString::FromUTF8(language));
    {
        wxLogNull quiet;
        // The texts in the code are the catalogue's keys, never shown untranslated for a
        // language of their own: naming no language for them spares wx building its table of
        // every language it knows, a good part of the program's start.
        translations->AddCatalog(kDomain, wxLANGUAGE_UNKNOWN);
    }
    wxTranslations::Set(translations.release());
}

}  // namespace tebrio
