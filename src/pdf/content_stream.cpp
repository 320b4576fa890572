/*
 * Turns lines, texts and references to images or forms into PDF operators appended to one buffer.
 * Before a colour, line width, cap or font is written, it is compared with the last one written
 * and left out when it is the same, so the remembered values must match what the buffer has set.
 * Text passes from two-byte codes, supplied by the encoder callbacks, through a scratch string in
 * the current font's own width and into an escaped literal.
 */
#include "pdf/content_stream.h"

#include <algorithm>
#include <cmath>

#include "pdf/font_embedding.h"
#include "pdf/number_text.h"
#include "platform/utf8.h"

namespace tebrio::pdf {

void append_literal(std::string& out, std::string_view bytes) {
    // Most bytes stand as they are: they go over in stretches, each escape between them.
    const auto plain = [](char c) {
        // Parentheses are escaped even where they balance, which spares counting them: a(b)c
        // becomes (a\(b\)c).
        return c != '(' && c != ')' && c != '\\' && c != '\r' && c != '\n';
    };
    out += '(';
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t to = from;
        while (to < bytes.size() && plain(bytes[to])) {
            ++to;
        }
        out.append(bytes.data() + from, to - from);
        // No special byte follows the last stretch, so bytes[to] would lie past the end.
        if (to == bytes.size()) {
            break;
        }
        const char c = bytes[to];
        out += '\\';
        // A reader turns a raw line end inside a string into a plain line feed.
        out += c == '\r' ? 'r' : c == '\n' ? 'n' : c;
        from = to + 1;
    }
    out += ')';
}

void append_text_string(std::string& out, std::string_view text) {
    // Only 0x20 to 0x7E counts as plain, so a tab or line end also sends the text to UTF-16. Empty
    // text passes and becomes ().
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    if (ascii) {
        append_literal(out, text);
        return;
    }
    std::string utf16 = "\xFE\xFF";
    // The high byte goes first, as the mark announces: U+20AC becomes 0x20 0xAC.
    for (const char16_t unit : utf16_encode(utf8_decode(text))) {
        utf16 += static_cast<char>(unit >> 8);
        utf16 += static_cast<char>(unit & 0xFF);
    }
    // Escaping comes after the split into bytes, because half of a unit can look like a
    // parenthesis: U+0128 ends in 0x28.
    append_literal(out, utf16);
}

void ContentStream::colour(const Colour& c, bool stroke) {
    // Stroke and fill colours are separate in PDF, so setting one leaves what is known of the
    // other valid.
    bool& known = stroke ? stroke_known_ : fill_known_;
    Colour& current = stroke ? stroke_ : fill_;
    if (known && current == c) {
        return;
    }
    // Equal components need only the grey operator, with one number in place of three.
    if (c.r == c.g && c.g == c.b) {
        append_number(out_, c.r);
        out_ += stroke ? " G\n" : " g\n";
    } else {
        append_number(out_, c.r);
        out_ += ' ';
        append_number(out_, c.g);
        out_ += ' ';
        append_number(out_, c.b);
        out_ += stroke ? " RG\n" : " rg\n";
    }
    known = true;
    current = c;
}

void ContentStream::lines(const std::vector<LineOp>& lines, double dx, double dy) {
    // The first line of the open path, whose look the following ones must share; null while no
    // path is open.
    const LineOp* style = nullptr;
    bool filling = false;
    const auto finish = [&] {
        if (style) {
            out_ += filling ? "f\n" : "S\n";
        }
    };
    for (const LineOp& line : lines) {
        const bool straight = line.x0 == line.x1 || line.y0 == line.y1;
        // Slanted lines are stroked at any width, since the re operator only makes upright
        // rectangles.
        const bool fill = straight && line.width >= kFilledLineWidth;
        if (!style || line.width != style->width || !(line.colour == style->colour) ||
            line.cap != style->cap || fill != filling) {
            // The open path is painted before any colour, width or cap is written: PDF allows no
            // such operators between building a path and painting it.
            finish();
            colour(line.colour, !fill);
            if (!fill && (!width_known_ || width_ != line.width)) {
                append_number(out_, line.width);
                out_ += " w\n";
                width_known_ = true;
                width_ = line.width;
            }
            if (!fill && (!cap_known_ || cap_ != line.cap)) {
                out_ += line.cap == LineCap::Square ? "2 J\n" : "0 J\n";
                cap_known_ = true;
                cap_ = line.cap;
            }
            style = &line;
            filling = fill;
        }
        const double x0 = dx + line.x0, y0 = dy + line.y0;
        const double x1 = dx + line.x1, y1 = dy + line.y1;
        const auto point = [this](double x, double y) {
            append_number(out_, x);
            out_ += ' ';
            append_number(out_, y);
        };
        if (!fill) {
            point(x0, y0);
            out_ += " m ";
            point(x1, y1);
            out_ += " l\n";
            continue;
        }
        // A line from x 10 to 110 at y 50, of width 2 with square caps, has half and end both 1
        // and becomes "9 49 102 2 re". With butt caps end is 0 and it keeps its length of 100.
        const double half = line.width / 2;
        const double end = line.cap == LineCap::Square ? half : 0;
        if (y0 == y1) {
            point(std::min(x0, x1) - end, y0 - half);
            out_ += ' ';
            point(std::abs(x1 - x0) + 2 * end, line.width);
        } else {
            point(x0 - half, std::min(y0, y1) - end);
            out_ += ' ';
            point(line.width, std::abs(y1 - y0) + 2 * end);
        }
        out_ += " re\n";
    }
    finish();
}

void ContentStream::font(FaceId face, bool two_byte, double size) {
    // One face is two fonts here, for one-byte and for two-byte codes, so a change of code width
    // alone also needs a new Tf.
    if (font_set_ && face == face_ && two_byte == two_byte_ && size == size_) {
        return;
    }
    append_font_name(out_, face, two_byte);
    out_ += ' ';
    append_number(out_, size);
    out_ += " Tf\n";
    font_set_ = true;
    face_ = face;
    two_byte_ = two_byte;
    size_ = size;
}

void ContentStream::append_codes(std::string_view codes, bool two_byte) {
    const std::size_t count = codes.size() / 2;
    const std::size_t at = shown_.size();
    shown_.resize(at + (two_byte ? 2 * count : count));
    char* to = shown_.data() + at;
    if (two_byte) {
        std::copy_n(codes.data(), 2 * count, to);
        return;
    }
    // Codes of a one-byte font have a zero first byte, so the second says it all: 00 41 00 42
    // becomes 41 42.
    for (std::size_t i = 0; i < count; ++i) {
        to[i] = codes[2 * i + 1];
    }
}

void ContentStream::show(const TextOp& text) {
    // Codes of one width go into one string; the font changes where the width does.
    for (std::size_t from = 0; from < codes_.size();) {
        // A zero first byte marks a one-byte code. Codes 00 41 00 42 01 05 thus make two strings:
        // 41 42 in the one-byte font, then 01 05 in the two-byte one.
        const bool two_byte = codes_[from] != 0;
        std::size_t to = from + 2;
        while (to < codes_.size() && (codes_[to] != 0) == two_byte) {
            to += 2;
        }
        font(text.face, two_byte, text.size);
        shown_.clear();
        append_codes(std::string_view(codes_).substr(from, to - from), two_byte);
        append_literal(out_, shown_);
        out_ += " Tj\n";
        from = to;
    }
}

void ContentStream::follow(std::string bytes, std::size_t room) {
    out_ = std::move(bytes) + out_;
    out_.reserve(room);
}

void ContentStream::texts(const std::vector<TextOp>& texts, double dx, double dy) {
    if (texts.empty()) {
        return;
    }
    // A text's codes and what is shown of them: no longer than a line or two of a cell.
    constexpr std::size_t kTextRoom = 256;
    codes_.reserve(kTextRoom);
    shown_.reserve(kTextRoom);
    colour(kBlack, false);
    out_ += "BT\n";
    font_set_ = false;
    // Positions are rounded before they are taken apart, so moves from text to text add up
    // to exactly the rounded place of each.
    std::int64_t line_x = 0, line_y = 0;
    std::uint32_t in_span = 0;  // runs still to come in the open marked-content span
    for (const TextOp& text : texts) {
        // Spans do not nest: while one is open, a further text with actual_text opens none. With
        // actual_runs of 3, BDC stands before the first run and EMC after the third.
        if (text.actual_text && text.actual_runs > 0 && in_span == 0) {
            out_ += "/Span<</ActualText";
            append_text_string(out_, *text.actual_text);
            out_ += ">>BDC\n";
            in_span = text.actual_runs;
        }
        codes_.clear();
        if (!text.shaped) {
            encode_(text.face, text.text, codes_);
        }
        if (text.shaped ? !text.shaped->glyphs.empty() : !codes_.empty()) {
            const std::int64_t x = thousandths_of(dx + text.x), y = thousandths_of(dy + text.y);
            // Td counts from the start of the last line, not from where the last glyph ended. Both
            // start at 0 after BT, so texts at x 72 and 100 move by 72 and then 28.
            append_thousandths(out_, x - line_x);
            out_ += ' ';
            append_thousandths(out_, y - line_y);
            out_ += " Td\n";
            line_x = x;
            line_y = y;
            if (text.shaped) {
                glyphs(text);
            } else {
                show(text);
            }
        }
        // A text that showed nothing still counts as one of the span's runs.
        if (in_span > 0 && --in_span == 0) {
            out_ += "EMC\n";
        }
    }
    // Texts that end before the promised number of runs still get their EMC, so that it pairs with
    // its BDC inside the text object.
    if (in_span > 0) {
        out_ += "EMC\n";
    }
    out_ += "ET\n";
}

void ContentStream::glyphs(const TextOp& text) {
    // Each glyph's code moves on by the glyph's own width; where shaping puts the next glyph
    // elsewhere, or moves this one, a number in the array (thousandths of the size, to the
    // left) makes up the difference, and the text rise lifts a glyph that shaping raised.
    double rise = 0;
    double move = 0;  // thousandths of the size to the left, before the next glyph
    bool open = false;
    shown_.clear();
    const auto flush_codes = [&] {
        if (!shown_.empty()) {
            if (!open) {
                out_ += '[';
                open = true;
            }
            append_literal(out_, shown_);
            shown_.clear();
        }
    };
    const auto close = [&] {
        flush_codes();
        if (open) {
            out_ += "] TJ\n";
            open = false;
        }
    };
    for (const ShapedGlyph& g : text.shaped->glyphs) {
        // Ts cannot stand inside a TJ array, so the array ends first. The offset is a share of the
        // size: 0.1 at size 10 gives a rise of 1.
        if (g.y_offset != rise) {
            close();
            rise = g.y_offset;
            append_number(out_, rise * text.size);
            out_ += " Ts\n";
        }
        codes_.clear();
        encode_glyph_(text.face, g, codes_);
        const bool two_byte = !codes_.empty() && codes_[0] != 0;
        // font() makes the same comparison, but the array has to be closed before it writes Tf. A
        // pending move survives this and goes into the next array.
        if (!font_set_ || face_ != text.face || two_byte_ != two_byte || size_ != text.size) {
            close();
            font(text.face, two_byte, text.size);
        }
        // A glyph 0.5 wide with an advance of 0.6 leaves a move of -100, a tenth of the size to
        // the right. If the next glyph has an x_offset of 0.05, this makes it -150, and the move
        // after that glyph takes the 50 back.
        move -= g.x_offset * 1000;
        if (thousandths_of(move) != 0) {
            flush_codes();
            if (!open) {
                out_ += '[';
                open = true;
            }
            append_number(out_, move);
        }
        append_codes(codes_, two_byte);
        move = (g.width - g.advance + g.x_offset) * 1000;
    }
    close();
    // The rise outlasts the text, and even the text object, so it is put back for whatever is
    // shown next.
    if (rise != 0) {
        out_ += "0 Ts\n";
    }
}

void ContentStream::paint(std::string_view name, double sx, double sy, double x, double y) {
    // Without scaling or shift the object is drawn directly; otherwise q and Q confine the mapping
    // to this one object.
    const bool moved = sx != 1 || sy != 1 || x != 0 || y != 0;
    if (moved) {
        out_ += "q ";
        append_number(out_, sx);
        out_ += " 0 0 ";
        append_number(out_, sy);
        out_ += ' ';
        append_number(out_, x);
        out_ += ' ';
        append_number(out_, y);
        out_ += " cm ";
    }
    out_ += '/';
    out_ += name;
    out_ += " Do";
    out_ += moved ? " Q\n" : "\n";
}

}  // namespace tebrio::pdf
