#pragma once
// A TrueType font read from its file: the cairo face that draws it, and the glyphs and
// advance widths of texts set in it.

#include <cairo.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/pdf/cairo_handles.h"

namespace tebrio::pdf {

class FontFile {
  public:
    // Reads the whole file now. Throws pdf::Error naming the path when the file cannot be
    // read or is not a TrueType font.
    explicit FontFile(const std::string& path);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    struct FreeTypeFace;  // one FreeType face and its library, opened over the file's bytes

    cairo_font_face_t* cairo_face() const { return cairo_face_.get(); }

    // The advance width of `text` at 1 point.
    double advance(std::string_view text);
    // Appends the glyphs of `text` set at `size` from (x, y) in cairo's coordinates.
    void append_glyphs(std::string_view text, double size, double x, double y,
                       std::vector<cairo_glyph_t>& glyphs);

  private:
    struct Glyph {
        unsigned long index = 0;
        double advance = 0;  // at 1 point
    };
    const Glyph& glyph(char32_t code_point);

    // Metrics come from a face of our own: the one that cairo draws with is cairo's to size.
    std::unique_ptr<FreeTypeFace> metrics_;
    FontFacePtr cairo_face_;
    std::array<Glyph, 128> ascii_{};
    std::array<bool, 128> ascii_known_{};
    std::unordered_map<char32_t, Glyph> others_;
};

}  // namespace tebrio::pdf
