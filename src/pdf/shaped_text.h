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
    // The glyph's share of its cluster's characters (UTF-8): one each in reading order, the
    // rest on the cluster's last glyph, so each character is read back once. Empty only on a
    // glyph of a cluster with fewer characters than glyphs.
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
