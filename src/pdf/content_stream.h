#pragma once
// The operators of one content stream (a page's or a form's), with the graphics state kept
// track of so that a colour, a width or a font is set only when it changes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/drawing.h"
#include "pdf/shaped_text.h"

namespace tebrio::pdf {

class ContentStream {
  public:
    // Appends the text's codes for `face`; may throw pdf::Error.
    using Encode = std::function<void(FaceId face, std::string_view text, std::string& codes)>;
    // Appends the code of one glyph of a shaped run in `face`; may throw pdf::Error.
    using EncodeGlyph =
        std::function<void(FaceId face, const ShapedGlyph& glyph, std::string& codes)>;
    ContentStream(Encode encode, EncodeGlyph encode_glyph)
        : encode_(std::move(encode)), encode_glyph_(std::move(encode_glyph)) {}

    // Lines moved by (dx, dy). Lines of one look make one path; a line across or along the
    // page from kFilledLineWidth on is the filled area it covers, which renders the same and
    // keeps its exact extent; hairlines stay strokes, which viewers never let vanish.
    void lines(const std::vector<LineOp>& lines, double dx, double dy);
    // Texts moved by (dx, dy), in black.
    void texts(const std::vector<TextOp>& texts, double dx, double dy);
    // A named image or form, its unit square (an image) or origin (a form) mapped by
    // [sx 0 0 sy x y].
    void paint(std::string_view name, double sx, double sy, double x, double y);

    const std::string& bytes() const { return out_; }
    std::string take() { return std::move(out_); }
    // Goes on after `bytes`, written by another stream, as one stream: they start this
    // one's bytes, and its graphics state stays its own. `room` is what the whole is
    // expected to take, made at once instead of growing to it.
    void follow(std::string bytes, std::size_t room);

    static constexpr double kFilledLineWidth = 0.25;

  private:
    void colour(const Colour& c, bool stroke);
    // Sets the font of `face` for one-byte or two-byte codes, at `size`, unless it is set.
    void font(FaceId face, bool two_byte, double size);
    // Appends to shown_ the bytes that `codes` (two bytes each) take in the font of their width.
    void append_codes(std::string_view codes, bool two_byte);
    // The text's codes, in codes_, from where the text position stands.
    void show(const TextOp& text);
    // The glyphs of a shaped run from where the text position stands.
    void glyphs(const TextOp& text);

    Encode encode_;
    EncodeGlyph encode_glyph_;
    std::string out_;
    std::string codes_;  // as the face hands them out: two bytes a code
    std::string shown_;  // as a string of the font shows them
    // The font set in the open text object.
    bool font_set_ = false;
    FaceId face_ = 0;
    bool two_byte_ = false;
    double size_ = 0;
    // What the stream has set; unknown at first, so the first use sets it.
    bool stroke_known_ = false, fill_known_ = false, width_known_ = false, cap_known_ = false;
    Colour stroke_, fill_;
    double width_ = 1;
    LineCap cap_ = LineCap::Butt;
};

// Appends `bytes` as a PDF literal string, parentheses included.
void append_literal(std::string& out, std::string_view bytes);
// Appends UTF-8 `text` as a PDF text string: plain ASCII as it stands, anything else as
// UTF-16BE with its byte-order mark.
void append_text_string(std::string& out, std::string_view text);

}  // namespace tebrio::pdf
