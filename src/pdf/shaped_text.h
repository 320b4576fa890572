#pragma once
// A run as HarfBuzz sets it: the glyphs that the font's shaping rules choose for it (joined
// letters, reordered vowel signs, ligatures), in the order they are drawn, left to right,
// each with the place that shaping gives it.

#include <cstdint>
#include <string>
#include <vector>

namespace tebrio::pdf {

struct ShapedGlyph {
    std::uint16_t glyph = 0;
    // The characters of the glyph's cluster (UTF-8), on the first glyph of the cluster that
    // is drawn; empty on the cluster's other glyphs, so each character is read back once.
    std::string text;
    double width = 0;                   // the glyph's own advance, at 1 point
    double advance = 0;                 // how far shaping moves on after it, at 1 point
    double x_offset = 0, y_offset = 0;  // where shaping moves it from its place, at 1 point
    bool operator==(const ShapedGlyph&) const = default;
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    double advance = 0;  // at 1 point
};

}  // namespace tebrio::pdf
