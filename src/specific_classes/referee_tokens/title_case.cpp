#include "specific_classes/referee_tokens/title_case.h"

#include "platform/utf8.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#include <wctype.h>
#endif

namespace tebrio {
namespace {

// The case rules must not depend on the user's locale: the window and the batch tool have
// to print the same cards. C.UTF-8 carries the full Unicode case tables.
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
                   : ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    }
    char32_t upper(char32_t c) const { return convert(c, towupper_l); }
    char32_t lower(char32_t c) const { return convert(c, towlower_l); }

  private:
    char32_t convert(char32_t c, wint_t (*mapping)(wint_t, locale_t)) const {
        if (locale_ == static_cast<locale_t>(0)) {
            return c < 0x80
                       ? static_cast<char32_t>(mapping(static_cast<wint_t>(c), LC_GLOBAL_LOCALE))
                       : c;
        }
        return static_cast<char32_t>(mapping(static_cast<wint_t>(c), locale_));
    }

    locale_t locale_;
};
#else
class UnicodeCtype {
  public:
    bool is_letter(char32_t c) const { return c <= 0xFFFF && IsCharAlphaW(static_cast<WCHAR>(c)); }
    char32_t upper(char32_t c) const { return convert(c, CharUpperBuffW); }
    char32_t lower(char32_t c) const { return convert(c, CharLowerBuffW); }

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

}  // namespace

std::string title_case(std::string_view text) {
    static const UnicodeCtype ctype;
    std::u32string letters = utf8_decode(text);
    bool after_letter = false;
    for (char32_t& c : letters) {
        const bool letter = ctype.is_letter(c);
        if (letter) {
            c = after_letter ? ctype.lower(c) : ctype.upper(c);
        }
        after_letter = letter;
    }
    return utf8_encode(letters);
}

}  // namespace tebrio
