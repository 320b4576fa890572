#pragma once
// The one marker for translatable texts: xgettext extracts every tr("...") call.
// A translatable text is its own key and is looked up in the installed catalogue at
// every call, so a text always follows the catalogue in force when it is shown or printed.

#include <fmt/args.h>
#include <fmt/format.h>

#include <string>
#include <string_view>

namespace tebrio {

// The catalogue's translation of `key`, or `key` itself when there is none.
std::string tr(const char* key);

// Marks a text for the catalogue where it is only named; tr() translates it where it is shown.
constexpr const char* tr_noop(const char* key) {
    return key;
}

// Installs "locale/messages_<language>.mo" (relative to the working folder) as the
// process's catalogue; a missing or invalid file leaves an empty catalogue, silently.
void install_catalogue(const std::string& language);

// Fills a translated format. A broken catalogue entry (a placeholder the values do not
// fit) must not end a generation: the untranslated format is used for that entry instead.
template <typename... Args>
std::string format_translated(const char* key, const Args&... args) {
    const std::string translated = tr(key);
    try {
        return fmt::vformat(translated, fmt::make_format_args(args...));
    } catch (const fmt::format_error&) {
        return fmt::vformat(key, fmt::make_format_args(args...));
    }
}

// A translatable format looked up once and filled many times, as a generation fills its
// card texts (the catalogue does not change meanwhile). Mark the key with tr_noop. A broken
// catalogue entry falls back to the untranslated format, as in format_translated.
class TranslatedFormat {
  public:
    explicit TranslatedFormat(const char* key) : key_(key), translated_(tr(key)) {}

    template <typename... Args>
    std::string operator()(const Args&... args) const {
        try {
            return fmt::vformat(translated_, fmt::make_format_args(args...));
        } catch (const fmt::format_error&) {
            return fmt::vformat(key_, fmt::make_format_args(args...));
        }
    }

  private:
    const char* key_;
    std::string translated_;
};

// A text written in two places: as it stands on the console, whose lines stay untranslated,
// and translated in the message for the user.
struct ConsoleAndUser {
    std::string console;
    std::string user;
};

template <typename... Args>
ConsoleAndUser format_both(const char* key, const Args&... args) {
    return {fmt::vformat(key, fmt::make_format_args(args...)), format_translated(key, args...)};
}

}  // namespace tebrio
