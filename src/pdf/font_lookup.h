#pragma once
// Where to find a face for a character that the document's own face lacks: the fonts the
// system has installed (fontconfig on Linux, the fonts folder on Windows).

#include <memory>
#include <optional>
#include <string>

namespace tebrio::pdf {

struct FontLocation {
    std::string path;
    unsigned index = 0;  // the face within a collection file
    bool operator==(const FontLocation&) const = default;
};

class FontLookup {
  public:
    virtual ~FontLookup() = default;
    // An installed TrueType face with a glyph for `c`, sans-serif ones first; nothing when
    // no installed face has one.
    virtual std::optional<FontLocation> covering(char32_t c) = 0;
};

// The lookup over this system's installed fonts.
std::unique_ptr<FontLookup> system_font_lookup();

}  // namespace tebrio::pdf
