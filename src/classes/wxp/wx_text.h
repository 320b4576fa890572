#pragma once
// The program keeps its texts as UTF-8 std::string; the toolkit wants wxString.

#include <wx/string.h>

#include <string>

namespace tebrio {

inline wxString wx_text(const std::string& text) {
    return wxString::FromUTF8(text);
}

inline std::string utf8_text(const wxString& text) {
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

}  // namespace tebrio
