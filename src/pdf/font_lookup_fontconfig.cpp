/*
 * Finds an installed font for a character by asking fontconfig for a sans-serif, regular, upright
 * face and walking its sorted answer. The configuration is loaded once, when the lookup is made,
 * and each call of covering() builds a new pattern against it. The first face that passes all the
 * tests is returned as a path and an index.
 */
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>

#include "pdf/font_lookup.h"

namespace tebrio::pdf {
namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetFree {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct CharSetFree {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
struct ConfigFree {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

class FontconfigLookup final : public FontLookup {
  public:
    FontconfigLookup() : config_(FcInitLoadConfigAndFonts()) {}

    std::optional<FontLocation> covering(char32_t c) override {
        // A configuration that failed to load makes every lookup come back empty instead of
        // throwing.
        if (!config_) {
            return std::nullopt;
        }
        const std::unique_ptr<FcCharSet, CharSetFree> wanted(FcCharSetCreate());
        FcCharSetAddChar(wanted.get(), c);
        const std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
        // The configuration's rules run before the defaults, which fill in only what is still
        // missing.
        FcConfigSubstitute(config_.get(), pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());

        // The sort is asked not to trim: trimming drops faces that add no characters to those
        // before them, and a TrueType face could vanish behind a CFF one.
        FcResult result = FcResultNoMatch;
        // The sorted list, best match first: the first face that really has the character
        // and is TrueType (our writer embeds glyf outlines only, not CFF).
        const std::unique_ptr<FcFontSet, FontSetFree> fonts(
            FcFontSort(config_.get(), pattern.get(), FcFalse, nullptr, &result));
        if (!fonts) {
            return std::nullopt;
        }
        for (int i = 0; i < fonts->nfont; ++i) {
            FcPattern* font = fonts->fonts[i];
            FcCharSet* charset = nullptr;
            FcChar8* format = nullptr;
            FcChar8* file = nullptr;
            int index = 0;
            // The values read here belong to the font set, so the path is copied into the result
            // before the set is freed.
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
                !FcCharSetHasChar(charset, c) ||
                FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
                std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0 ||
                FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
                continue;
            }
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            // The low 16 bits number the face within its file; fontconfig keeps a variable font's
            // instance above them, so 0x20001 gives 1.
            return FontLocation{reinterpret_cast<const char*>(file),
                                static_cast<unsigned>(index & 0xFFFF)};
        }
        return std::nullopt;
    }

  private:
    std::unique_ptr<FcConfig, ConfigFree> config_;
};

}  // namespace

std::unique_ptr<FontLookup> system_font_lookup() {
    return std::make_unique<FontconfigLookup>();
}

}  // namespace tebrio::pdf
