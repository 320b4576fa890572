#include "platform/text_case.h"

#include "platform/utf8.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#include <wctype.h>
#endif

namespace tebrio {
namespace {

// C.UTF-8 carries the full Unicode case tables and is the same for every user; without it
// the rule is ASCII's, never the user's locale.
#ifndef _WIN32
class UnicodeCtype {
  public:
    UnicodeCtype() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {}
    ~UnicodeCtype() {
        if (locale_ != static_cast<locale_t>(0)) {
            freelocale(locale_);
        }
    }
    UnicodeCtype(const UnicodeCtype&) = delete;
    UnicodeCtype& operator=(const UnicodeCtype&) = delete;

    bool is_letter(char32_t c) const {
        return locale_ != static_cast<locale_t>(0)
                   ? iswalpha_l(static_cast<wint_t>(c), locale_) != 0
                   : ((c | 0x20) >= U'a' && (c | 0x20) <= U'z');
    }
    char32_t upper(char32_t c) const {
        if (locale_ == static_cast<locale_t>(0)) {
            return c >= U'a' && c <= U'z' ? c - 0x20 : c;
        }
        return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale_));
    }
    char32_t lower(char32_t c) const {
        if (locale_ == static_cast<locale_t>(0)) {
            return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
        }
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale_));
    }

  private:
    locale_t locale_;
};
#else
class UnicodeCtype {
  public:
    bool is_letter(char32_t c) const { return c <= 0xFFFF && IsCharAlphaW(static_cast<WCHAR>(c)); }
    char32_t upper(char32_t c) const { return convert(c, CharUpperBuffW); }
    // Unicode lowers U+0130 (capital I with dot above) to a plain i; Windows' table leaves
    // it as it is, and the rule must be the same on both platforms.
    char32_t lower(char32_t c) const { return c == 0x130 ? U'i' : convert(c, CharLowerBuffW); }

  private:
    static char32_t convert(char32_t c, DWORD(WINAPI* mapping)(LPWSTR, DWORD)) {
        if (c > 0xFFFF) {
            return c;
        }
        WCHAR unit = static_cast<WCHAR>(c);
        mapping(&unit, 1);
        return unit;
    }
};
#endif

const UnicodeCtype& ctype() {
    static const UnicodeCtype tables;
    return tables;
}

}  // namespace

bool is_letter(char32_t c) {
    return ctype().is_letter(c);
}

char32_t upper_case(char32_t c) {
    return ctype().upper(c);
}

char32_t lower_case(char32_t c) {
    return ctype().lower(c);
}

std::string lower_case(std::string_view text) {
    std::u32string characters = utf8_decode(text);
    for (char32_t& c : characters) {
        c = lower_case(c);
    }
    return utf8_encode(characters);
}

}  // namespace tebrio
