#pragma once
// A TrueType face read from its file: the advance widths of texts set in it, the codes that
// a page's text strings carry for them, and the subset of the face that the file embeds.
//
// Codes are handed out per character in the order characters first appear, so every
// character keeps a code of its own (two characters drawn with one glyph still
// extract as themselves) and a page can be written before the document's last character is
// known. The codes below 256, which a card of Latin text seldom goes beyond, are written one
// byte each in a simple font; the others two bytes each, high byte first, in a composite one
// whose CIDs are the codes. No code holds a byte that a literal string would have to escape,
// so every code costs its own bytes and nothing more. The subset keeps the face's glyph
// numbers; the simple font finds them through a cmap of our own, the composite one through a
// map from code to glyph.
//
// A shaped run is drawn glyph by glyph instead: a glyph takes a code of its own for each
// text it stands for (a ligature stands for several characters, a cluster's glyphs share
// its characters out between them), so that two codes may draw one glyph.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/shaped_text.h"

namespace tebrio::pdf {

// Bytes that a literal string holds only behind a backslash (a line end, a parenthesis, the
// backslash itself); no code holds one.
inline constexpr bool is_escaped_in_strings(std::uint32_t byte) {
    return byte == '\n' || byte == '\r' || byte == '(' || byte == ')' || byte == '\\';
}
// Codes from here on take two bytes in the composite font.
inline constexpr std::uint32_t kOneByteCodes = 0x100;
// True when `n` is a number that codes take: below 0x10000, no byte of it escaped.
inline constexpr bool is_code(std::uint32_t n) {
    return n < 0x10000 && !is_escaped_in_strings(n & 0xFF) &&
           (n < kOneByteCodes || !is_escaped_in_strings(n >> 8));
}
inline constexpr std::uint32_t kMaxCodes = 251 * 251;

// How the codes of a text travel to the content stream: two bytes each, the code's number
// high byte first, whichever font then writes them.
inline void append_code(std::string& out, std::uint32_t n) {
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(n & 0xFF);
}

class FontFile {
  public:
    // Reads the whole file now; `index` picks a face of a collection. Throws pdf::Error
    // naming the path when the file cannot be read or holds no TrueType face there.
    explicit FontFile(const std::string& path, unsigned index = 0);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // The advance width of `text` at 1 point. Control characters take no room.
    double advance(std::string_view text);
    // The advance width at 1 point of each ASCII character, 0 for a control character, so
    // that an ASCII text can be measured on any thread by adding them up in its order.
    std::array<double, 128> ascii_advances();
    // Appends the codes of `text`'s characters. Control characters are left out; a byte that
    // is not UTF-8 stands for U+FFFD. Throws pdf::Error when the face would need more than
    // kMaxCodes codes.
    void append_codes(std::string_view text, std::string& codes);
    // True when the face has no glyph for the character (it would print as an empty box).
    bool lacks(char32_t code_point);

    // The glyphs that the face's own rules choose for `text`, given in reading order, set
    // left to right or right to left; the script and language are taken from the text. A
    // text is set once and kept.
    std::shared_ptr<const ShapedText> shape(std::string_view text, bool right_to_left);
    // Appends the code of a glyph of a shaped run. Throws pdf::Error as append_codes does.
    void append_glyph_code(const ShapedGlyph& glyph, std::string& codes);

    struct Code {
        std::uint16_t glyph = 0;
        std::u32string text;  // what it reads as: one character, several or none
        double advance = 0;   // at 1 point
    };
    // By code; a number that is not a code (is_code) holds an empty Code.
    const std::vector<Code>& codes() const { return codes_; }
    // Starts a new file: no code handed out yet.
    void forget_codes();

    struct Metrics {
        int units_per_em = 1000;
        double ascender = 0, descender = 0, cap_height = 0;  // in units of the em
        std::array<int, 4> bbox{};                           // font units
        double italic_angle = 0;
    };
    const Metrics& metrics() const { return metrics_; }
    const std::string& postscript_name() const { return postscript_name_; }
    const std::string& path() const { return path_; }

    // The face cut down to the glyphs the codes use, glyph numbers kept, with a cmap from the
    // one-byte codes to their glyphs (for a symbolic font: (1,0), and (3,0) from 0xF000).
    // Throws pdf::Error.
    std::string subset() const;
    // The same for the codes given, a copy of codes() taken earlier; the face's own codes may
    // meanwhile grow on other threads, under the lock that guards them. Throws pdf::Error.
    std::string subset(const std::vector<Code>& codes) const;

  private:
    struct Glyph {
        std::uint16_t index = 0;
        double advance = 0;  // at 1 point
        std::int32_t code = -1;
    };
    Glyph& glyph(char32_t code_point);
    std::int32_t new_code(std::uint16_t glyph, std::u32string text, double advance);

    struct HarfBuzz;
    std::string path_;
    std::unique_ptr<HarfBuzz> hb_;
    Metrics metrics_;
    std::string postscript_name_;
    std::array<Glyph, 128> ascii_{};
    std::array<bool, 128> ascii_known_{};
    std::unordered_map<char32_t, Glyph> others_;
    std::vector<Code> codes_;
    // By the text set and its direction.
    std::unordered_map<std::string, std::shared_ptr<const ShapedText>> shaped_;
    // The codes of shaped glyphs, by the glyph's number and the text it stands for.
    std::unordered_map<std::string, std::int32_t> glyph_codes_;
};

}  // namespace tebrio::pdf
