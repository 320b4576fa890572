/*
 * Takes a PDF apart into plain values that tests can compare. Words come from
 * test::read_pdf_words, and metadata, fonts and image lists are parsed from the printed tables of
 * pdfinfo, pdffonts and pdfimages. Drawn content takes a longer way: graphics_of has qpdf rewrite
 * the file, PdfFile parses objects with Lexer when they are first asked for, and ContentReader
 * runs the operators of each page, going into form XObjects as it meets them. Glyphs are found by
 * a GlyphDecoder built once per font and page. Input that these readers reject ends in an
 * exception, not in a partial result.
 */
#include "pdf_probe.h"

#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "platform/utf8.h"
#include "support/pdf_words.h"
#include "support/run_command.h"

namespace tebrio::testing {

// Tells whether this filled rectangle is what a line from (x0, y0) to (x1, y1) of the given
// thickness would cover. The two end points may come in either order. A slanted line matches
// neither case below and gives false.
bool Bar::draws(double x0, double y0, double x1, double y1, double thickness,
                double tolerance) const {
    const auto near = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    const double left = std::min(x0, x1), right = std::max(x0, x1);
    const double bottom = std::min(y0, y1), top = std::max(y0, y1);
    const double half = thickness / 2;
    // A line from (10, 100) to (50, 100) of thickness 2 needs a bar with y 99 and height 2. Its
    // left edge may be 10 or 9 and its right edge 50 or 51, because a line may stop at its end
    // point or run on by half its thickness. Each end is judged on its own.
    if (near(y0, y1)) {  // along the page
        return near(height, thickness) && near(y + half, y0) &&
               (near(x, left) || near(x, left - half)) &&
               (near(x + width, right) || near(x + width, right + half));
    }
    return near(x0, x1) && near(width, thickness) && near(x + half, x0) &&
           (near(y, bottom) || near(y, bottom - half)) &&
           (near(y + height, top) || near(y + height, top + half));
}

// Runs a command and returns what it printed, so callers parse only the output of a run that
// succeeded. A failed run throws with its exit status, the whole command line and its error
// output.
std::string output_of(const std::vector<std::string>& argv) {
    const test::CommandResult result = test::run_command(argv);
    if (!result.succeeded()) {
        std::string line;
        for (const std::string& word : argv) {
            line += (line.empty() ? "" : " ") + word;
        }
        throw std::runtime_error("failed (" + std::to_string(result.exit_status) + "): " + line +
                                 "\n" + result.err);
    }
    return result.out;
}

namespace {

std::string trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks must leave here. Past this point a last non-blank character
    // surely exists, so the length computed below cannot come from npos.
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Reading through a stream takes a run of blanks as one separator, so padded table columns give no
// empty words.
std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// ---- a reader of PDF objects, after qpdf has unpacked the file ---------------------------

struct Value {
    // The kind decides which of the fields below carry meaning; the others keep their defaults.
    // Null is what the lexer gives at the end of its text. Bare words such as true, obj or a
    // drawing operator come as Keyword.
    enum Kind { Null, Number, Name, String, Array, Dict, Ref, Keyword } kind = Null;
    double number = 0;
    std::string text;  // name, string or keyword
    bool hex = false;  // a string in hexadecimal digits, kept as the digits
    std::vector<Value> items;
    std::map<std::string, Value> dict;
    int ref = 0;

    // Gives null for an absent key, and also for a value that is no dictionary, since its map is
    // empty. The pointer leads into this value and lives only as long as it does.
    const Value* get(const std::string& key) const {
        const auto at = dict.find(key);
        return at == dict.end() ? nullptr : &at->second;
    }
};

// Cuts text into PDF values. The same class reads the file's objects, the content streams and the
// CMaps, whose syntax is alike. It keeps only a view, so the text must outlive the lexer.
class Lexer {
  public:
    explicit Lexer(std::string_view text, std::size_t at = 0) : text_(text), at_(at) {}

    std::size_t position() const { return at_; }
    // Skips trailing blanks and comments before it answers, so a loop on done() does not get a
    // last Null value out of mere white space.
    bool done() {
        skip_space();
        return at_ >= text_.size();
    }

    void skip_space() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            // A comment counts as white space up to the end of its line. The line end itself is
            // taken by the next turn of the loop.
            if (c == '%') {
                while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') {
                    ++at_;
                }
            } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0') {
                ++at_;
            } else {
                return;
            }
        }
    }

    // One object; a number followed by "G R" is a reference. Operators come back as keywords.
    Value object() {
        skip_space();
        Value v;
        if (at_ >= text_.size()) {
            return v;
        }
        const char c = text_[at_];
        // This test must come before the one for a single '<' further down, which would take the
        // opening of a dictionary for a hexadecimal string.
        if (text_.substr(at_, 2) == "<<") {
            at_ += 2;
            v.kind = Value::Dict;
            for (;;) {
                skip_space();
                if (text_.substr(at_, 2) == ">>") {
                    at_ += 2;
                    return v;
                }
                const Value key = object();
                if (key.kind != Value::Name) {
                    throw std::runtime_error("malformed dictionary");
                }
                // Keys and values are read by recursion, so dictionaries and arrays nest freely.
                // If a key occurs twice, the later value replaces the earlier one.
                v.dict[key.text] = object();
            }
        }
        if (c == '[') {
            ++at_;
            v.kind = Value::Array;
            for (;;) {
                skip_space();
                if (at_ < text_.size() && text_[at_] == ']') {
                    ++at_;
                    return v;
                }
                v.items.push_back(object());
            }
        }
        if (c == '(') {
            v.kind = Value::String;
            // Counts the unescaped parentheses open inside the string. In (a(b)c) the inner pair
            // moves depth to 1 and back to 0 and is kept as text; the last one finds depth at 0
            // and ends the string, giving a(b)c.
            int depth = 0;
            for (++at_; at_ < text_.size(); ++at_) {
                const char s = text_[at_];
                if (s == '\\') {
                    ++at_;
                    const char e = text_[at_];
                    if (e >= '0' && e <= '7') {
                        int octal = 0;
                        // Takes one to three octal digits, so \101 gives 65, the letter A. The
                        // loop stops one past the last digit, and the step back after it makes up
                        // for the ++at_ of the enclosing loop, which would otherwise swallow a
                        // character.
                        for (int k = 0; k < 3 && text_[at_] >= '0' && text_[at_] <= '7'; ++k) {
                            octal = octal * 8 + (text_[at_++] - '0');
                        }
                        --at_;
                        v.text += static_cast<char>(octal);
                    } else {
                        v.text += e == 'n'   ? '\n'
                                  : e == 'r' ? '\r'
                                  : e == 't' ? '\t'
                                  : e == 'b' ? '\b'
                                  : e == 'f' ? '\f'
                                             : e;
                    }
                } else if (s == '(') {
                    ++depth;
                    v.text += s;
                } else if (s == ')') {
                    if (depth-- == 0) {
                        ++at_;
                        break;
                    }
                    v.text += s;
                } else {
                    v.text += s;
                }
            }
            return v;
        }
        if (c == '<') {
            v.kind = Value::String;
            // The digits are kept undecoded because CMap readers need them as written: their value
            // is the code and their count tells how many bytes the code has. Strings that are to
            // be shown go through bytes_of instead.
            v.hex = true;
            const std::size_t end = text_.find('>', at_);
            v.text = std::string(text_.substr(at_ + 1, end - at_ - 1));
            at_ = end + 1;
            return v;
        }
        if (c == '/') {
            v.kind = Value::Name;
            ++at_;
            while (at_ < text_.size() && !delimiter(text_[at_])) {
                v.text += text_[at_++];
            }
            return v;
        }
        if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            const std::size_t start = at_;
            while (at_ < text_.size() && !delimiter(text_[at_])) {
                ++at_;
            }
            v.kind = Value::Number;
            v.number = std::stod(std::string(text_.substr(start, at_ - start)));
            // "12 0 R"
            const std::size_t after = at_;
            // A second lexer looks ahead, so this one does not move unless a reference is really
            // found. For "12 0 R" the result is a Ref to object 12; for "12 0 obj" it is the
            // number 12, and the 0 is read by the next call.
            Lexer ahead(text_, at_);
            ahead.skip_space();
            const std::size_t g = ahead.at_;
            while (ahead.at_ < text_.size() && text_[ahead.at_] >= '0' && text_[ahead.at_] <= '9') {
                ++ahead.at_;
            }
            if (ahead.at_ > g) {
                ahead.skip_space();
                // The R must stand alone. In "0 0 1 RG" the second 0 is followed by a number and
                // an R too, but the G after it shows a colour operator, so the 0 remains a number.
                if (ahead.at_ < text_.size() && text_[ahead.at_] == 'R' &&
                    (ahead.at_ + 1 == text_.size() || delimiter(text_[ahead.at_ + 1]))) {
                    v.kind = Value::Ref;
                    v.ref = static_cast<int>(v.number);
                    at_ = ahead.at_ + 1;
                    return v;
                }
            }
            at_ = after;
            return v;
        }
        v.kind = Value::Keyword;
        while (at_ < text_.size() && !delimiter(text_[at_])) {
            v.text += text_[at_++];
        }
        // A stray delimiter such as ')' or '>' would give an empty word and leave the position
        // where it was. Taking that one character makes sure that each call moves on, so loops
        // over done() come to an end.
        if (v.text.empty()) {
            v.text = text_[at_++];
        }
        return v;
    }

  private:
    // White space and the marks that begin or end another token. Names, numbers and keywords stop
    // before such a character and leave it for the next call, so "/F1[" gives the name F1 and then
    // an array.
    static bool delimiter(char c) {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0' ||
               c == '/' || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')' ||
               c == '%';
    }

    std::string_view text_;
    std::size_t at_;
};

// Unpacks a whole zlib stream, one buffer at a time. Input that is damaged or cut short makes zlib
// return something other than Z_OK, which ends the loop, and the check after it throws.
std::string inflate(std::string_view data) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        throw std::runtime_error("inflateInit");
    }
    std::string out;
    std::array<char, 16384> buffer;
    // zlib declares next_in without const unless ZLIB_CONST is defined, hence the cast. It only
    // reads through this pointer.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = buffer.size();
        // The leading colons name zlib's function rather than this one. What avail_out still holds
        // afterwards is the unused end of the buffer, so the difference is the number of bytes to
        // append.
        status = ::inflate(&z, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - z.avail_out);
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("a stream does not inflate");
    }
    return out;
}

// Gives access to a PDF's objects by number. Objects are parsed when first asked for and then kept
// in std::map, whose entries stay in place as others are added. Callers rely on that: they hold
// references to dictionaries while further objects load.
class PdfFile {
  public:
    // qpdf rewrites the file with plain objects, a classic cross-reference table and
    // inflated streams, which is all this reader knows; it fails on any warning, so every
    // file read here has passed a strict checker too.
    explicit PdfFile(const std::string& path) {
        // The process id and this running number keep the temporary names apart, both between test
        // programs running side by side and between files read by one program.
        static int count = 0;
        const std::filesystem::path plain =
            std::filesystem::temp_directory_path() /
            ("tebrio-probe-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".pdf");
        output_of({"qpdf", "--qdf", "--object-streams=disable", path, plain.string()});
        std::ifstream in(plain, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        in.close();
        std::filesystem::remove(plain);
        // The search runs from the end, so the last startxref counts. The 9 below is the length of
        // that word; the number after it is the byte offset of the cross-reference table.
        const std::size_t start = bytes_.rfind("startxref");
        if (start == std::string::npos) {
            throw std::runtime_error("no startxref in " + path);
        }
        Lexer lexer(bytes_, start + 9);
        std::size_t at = static_cast<std::size_t>(lexer.object().number);
        Lexer xref(bytes_, at);
        if (xref.object().text != "xref") {
            throw std::runtime_error("no xref table in " + path);
        }
        // Each section begins with its first object number and its count of entries, and each
        // entry has an offset, a generation and a letter. A section "0 3" thus covers objects 0, 1
        // and 2. Reading the word "trailer" ends the loop and leaves the lexer just before the
        // trailer dictionary.
        for (;;) {
            const Value first = xref.object();
            if (first.kind != Value::Number) {
                break;  // "trailer"
            }
            const int count = static_cast<int>(xref.object().number);
            for (int i = 0; i < count; ++i) {
                const Value offset = xref.object();
                xref.object();
                const Value use = xref.object();
                // Only entries in use are recorded. Asking for a free or unknown object number
                // later makes offsets_.at throw.
                if (use.text == "n") {
                    offsets_[static_cast<int>(first.number) + i] =
                        static_cast<std::size_t>(offset.number);
                }
            }
        }
        trailer_ = xref.object();
    }

    const Value& trailer() const { return trailer_; }

    // The object with that number (its dictionary for a stream).
    const Value& object(int number) {
        load(number);
        return objects_.at(number);
    }
    // Follows one reference and returns a direct value as it is. In that second case the result is
    // the argument itself, so the argument must outlive it.
    const Value& resolve(const Value& v) { return v.kind == Value::Ref ? object(v.ref) : v; }
    // Returns the object's stream data, inflated where load could do so. For an object that is no
    // stream this is an empty string, since load makes an entry in both maps.
    const std::string& stream(int number) {
        load(number);
        return streams_.at(number);
    }

  private:
    // Parses one object at its recorded offset and stores it with its stream data. The word "obj"
    // after the number and generation is checked, so a wrong offset throws instead of giving some
    // other value.
    void load(int number) {
        if (objects_.contains(number)) {
            return;
        }
        Lexer lexer(bytes_, offsets_.at(number));
        lexer.object();
        lexer.object();
        if (lexer.object().text != "obj") {
            throw std::runtime_error("object " + std::to_string(number) + " not found");
        }
        Value value = lexer.object();
        std::string data;
        const std::size_t after = lexer.position();
        Lexer ahead(bytes_, after);
        if (value.kind == Value::Dict && ahead.object().text == "stream") {
            // The data begins right after the line end that follows "stream", either a line feed
            // or a carriage return with a line feed. Just that one line end may be skipped:
            // skip_space would also eat data bytes that happen to look like blanks.
            std::size_t at = ahead.position();
            if (bytes_[at] == '\r') {
                ++at;
            }
            if (bytes_[at] == '\n') {
                ++at;
            }
            // Length may itself be a reference, in which case resolve comes back into load for
            // another object. This object is added to the maps only afterwards, when it is
            // complete.
            const std::size_t length =
                static_cast<std::size_t>(resolve(*value.get("Length")).number);
            data = bytes_.substr(at, length);
            const Value* filter = value.get("Filter");
            // Data under another filter, such as a JPEG image's, is kept as stored in the file.
            if (filter && filter->text == "FlateDecode") {
                data = inflate(data);
            }
        }
        objects_.emplace(number, std::move(value));
        streams_.emplace(number, std::move(data));
    }

    std::string bytes_;
    std::map<int, std::size_t> offsets_;
    std::map<int, Value> objects_;
    std::map<int, std::string> streams_;
    Value trailer_;
};

// The six numbers of a PDF transformation, the identity by default. The order of times matters:
// doubling {2,0,0,2,0,0} and then moving {1,0,0,1,10,0} takes (1, 1) to (12, 2), while moving
// first and then doubling takes it to (22, 2).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This matrix applied first, then `then`.
    Matrix times(const Matrix& then) const {
        return {a * then.a + b * then.c,          a * then.b + b * then.d,
                c * then.a + d * then.c,          c * then.b + d * then.d,
                e * then.a + f * then.c + then.e, e * then.b + f * then.d + then.f};
    }
    std::pair<double, double> apply(double x, double y) const {
        return {a * x + c * y + e, b * x + d * y + f};
    }
};

// The bytes of a string operand: a literal's as read, a hexadecimal one's decoded.
std::string bytes_of(const Value& v) {
    if (!v.hex) {
        return v.text;
    }
    std::string bytes;
    for (std::size_t i = 0; i + 1 < v.text.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(v.text.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// Reads a big-endian 16-bit number, as font files store them: bytes 0x01 0xF4 give 500. The casts
// keep bytes above 0x7F from turning negative, and the check keeps offsets taken from the font
// itself from reading past its end.
unsigned u16_at(std::string_view bytes, std::size_t at) {
    if (at + 2 > bytes.size()) {
        throw std::runtime_error("a font table ends early");
    }
    return static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
}

// The glyph that a TrueType face's cmap subtable (format 4 or 6) at `at` gives `c`; 0 for none.
int cmap_glyph(std::string_view cmap, std::size_t at, unsigned c) {
    const unsigned format = u16_at(cmap, at);
    // Format 6 is one run of glyph numbers for consecutive codes. With a first code of 32, code 65
    // is entry 33, found 10 + 66 bytes into the subtable.
    if (format == 6) {
        const unsigned first = u16_at(cmap, at + 6), count = u16_at(cmap, at + 8);
        return c >= first && c < first + count
                   ? static_cast<int>(u16_at(cmap, at + 10 + 2 * (c - first)))
                   : 0;
    }
    if (format != 4) {
        throw std::runtime_error("a cmap subtable of format " + std::to_string(format));
    }
    // The file stores twice the segment count, hence the halving. Four arrays of one 16-bit entry
    // per segment follow the 14-byte header, with 2 bytes of padding after the first, which is the
    // extra 2 in starts.
    const unsigned segments = u16_at(cmap, at + 6) / 2;
    const std::size_t ends = at + 14, starts = ends + 2 * segments + 2;
    const std::size_t deltas = starts + 2 * segments, offsets = deltas + 2 * segments;
    for (unsigned i = 0; i < segments; ++i) {
        // Segments are sorted by their last code, so the first one that ends at or after c is the
        // only candidate. If c lies before its start, it falls in a gap and has no glyph.
        if (c > u16_at(cmap, ends + 2 * i)) {
            continue;
        }
        const unsigned start = u16_at(cmap, starts + 2 * i);
        if (c < start) {
            return 0;
        }
        const unsigned offset = u16_at(cmap, offsets + 2 * i);
        unsigned glyph = c;
        if (offset != 0) {
            // A nonzero offset counts from the place of the offset entry itself, not from the
            // start of the table. A 0 found there means no glyph and must be returned before the
            // delta is added, which would make a false glyph of it.
            glyph = u16_at(cmap, offsets + 2 * i + offset + 2 * (c - start));
            if (glyph == 0) {
                return 0;
            }
        }
        // The delta is added modulo 65536, which lets it lower a number as well: code 0xF041 with
        // delta 0x0FE0 gives 0x10021, cut to glyph 0x21.
        return static_cast<int>((glyph + u16_at(cmap, deltas + 2 * i)) & 0xFFFF);
    }
    return 0;
}

// The glyph of each one-byte code of a symbolic TrueType face, by its (1,0) and its (3,0)
// cmap subtables (the latter from 0xF000), which must agree since readers take either.
std::map<unsigned long, int> one_byte_glyphs(std::string_view face) {
    // The table directory has 16 bytes for each table and begins at byte 12. Offsets and lengths
    // there are 32-bit numbers, put together from two 16-bit halves.
    const unsigned tables = u16_at(face, 4);
    std::string_view cmap;
    for (unsigned i = 0; i < tables; ++i) {
        const std::size_t record = 12 + 16 * i;
        if (face.substr(record, 4) == "cmap") {
            const std::size_t offset = u16_at(face, record + 8) << 16 | u16_at(face, record + 10);
            const std::size_t length = u16_at(face, record + 12) << 16 | u16_at(face, record + 14);
            cmap = face.substr(offset, length);
        }
    }
    std::map<std::pair<unsigned, unsigned>, std::size_t> subtables;
    // A face without a cmap table leaves the view empty. The loop then adds nothing, and the check
    // below throws as it does for a missing subtable.
    for (unsigned i = 0; i < (cmap.empty() ? 0 : u16_at(cmap, 2)); ++i) {
        const std::size_t record = 4 + 8 * i;
        subtables[{u16_at(cmap, record), u16_at(cmap, record + 2)}] =
            u16_at(cmap, record + 4) << 16 | u16_at(cmap, record + 6);
    }
    const auto mac = subtables.find({1, 0}), windows = subtables.find({3, 0});
    if (mac == subtables.end() || windows == subtables.end()) {
        throw std::runtime_error("a simple font without (1,0) and (3,0) cmap subtables");
    }
    std::map<unsigned long, int> glyphs;
    // Code 0x41 is looked up as 0x41 in the first subtable and as 0xF041 in the second. Codes
    // without a glyph are left out of the map, and decode gives them glyph 0.
    for (unsigned c = 0; c < 256; ++c) {
        const int glyph = cmap_glyph(cmap, mac->second, c);
        if (glyph != cmap_glyph(cmap, windows->second, 0xF000 + c)) {
            throw std::runtime_error("the cmap subtables disagree on code " + std::to_string(c));
        }
        if (glyph != 0) {
            glyphs[c] = glyph;
        }
    }
    return glyphs;
}

// A font's way from the codes of a string to the glyphs of its face. A Type 0 font's:
// Identity-H or the ranges of an embedded CMap's codes to CIDs, and the CIDToGIDMap; a
// simple TrueType font's: one byte a code, and the face's own cmap.
class GlyphDecoder {
  public:
    // Reads all that decoding needs out of the file at once, so that decode can work later without
    // the file and without changing the decoder.
    GlyphDecoder(PdfFile& file, const Value& font) {
        base_font_ = font.get("BaseFont")->text;
        if (const Value* to_unicode = font.get("ToUnicode")) {
            read_to_unicode(file.stream(to_unicode->ref));
        }
        if (font.get("Subtype")->text == "TrueType") {
            // One range takes in every one-byte code. Its width of 1 is what tells decode to look
            // the glyph up in simple_gids_ instead of going through a CID.
            ranges_.push_back({0, 0xFF, 1, 0});
            const Value& descriptor = file.resolve(*font.get("FontDescriptor"));
            simple_gids_ = one_byte_glyphs(file.stream(descriptor.get("FontFile2")->ref));
            return;
        }
        const Value& encoding = *font.get("Encoding");
        if (encoding.kind == Value::Name && encoding.text == "Identity-H") {
            // With Identity-H each two-byte code is its own CID, so a single range that starts at
            // CID 0 covers them.
            ranges_.push_back({0, 0xFFFF, 2, 0});
        } else if (encoding.kind == Value::Ref) {
            for_each_entry(file.stream(encoding.ref), "begincidrange", "endcidrange", 3,
                           [&](const std::vector<Value>& operands) {
                               // The operands are the first code, the last code and the CID of the
                               // first. Half the number of digits is the code's width: <0041> has
                               // four digits and so takes two bytes of a string.
                               ranges_.push_back({std::stoul(operands[0].text, nullptr, 16),
                                                  std::stoul(operands[1].text, nullptr, 16),
                                                  operands[0].text.size() / 2,
                                                  static_cast<unsigned long>(operands[2].number)});
                           });
        } else {
            throw std::runtime_error("a font of an encoding we cannot read: " + base_font_);
        }
        const Value& descendant =
            file.resolve(file.resolve(*font.get("DescendantFonts")).items.at(0));
        const Value& map = *descendant.get("CIDToGIDMap");
        // A reference leads to a stream with the glyph number of each CID. Otherwise gids_ stays
        // empty, and decode uses the CID itself as the glyph number.
        if (map.kind == Value::Ref) {
            gids_ = file.stream(map.ref);
        }
    }

    // Appends a glyph for each code in the string. At each position the ranges are tried in their
    // order and the first that holds the code decides how many bytes it takes, so codes of
    // different widths can be mixed.
    void decode(const std::string& codes, std::vector<ShownGlyph>& out) const {
        for (std::size_t at = 0; at < codes.size();) {
            bool found = false;
            for (const Range& r : ranges_) {
                if (at + r.bytes > codes.size()) {
                    continue;
                }
                unsigned long code = 0;
                for (std::size_t k = 0; k < r.bytes; ++k) {
                    code = code << 8 | static_cast<unsigned char>(codes[at + k]);
                }
                if (code < r.low || code > r.high) {
                    continue;
                }
                // With a range from 0x20 that begins at CID 1, code 0x41 gives CID 1 + 33 = 34,
                // whose glyph number is in bytes 68 and 69 of gids_. A CID beyond that map makes
                // at() throw.
                const unsigned long cid = r.cid + (code - r.low);
                int gid = static_cast<int>(cid);
                if (r.bytes == 1) {
                    const auto glyph = simple_gids_.find(code);
                    gid = glyph == simple_gids_.end() ? 0 : glyph->second;
                } else if (!gids_.empty()) {
                    gid = static_cast<unsigned char>(gids_.at(2 * cid)) << 8 |
                          static_cast<unsigned char>(gids_.at(2 * cid + 1));
                }
                const auto read = text_.find(code);
                // A code without a ToUnicode entry still yields its glyph, with empty text.
                out.push_back({base_font_, gid, read == text_.end() ? "" : read->second});
                at += r.bytes;
                found = true;
                break;
            }
            // Without a matching range the position has not moved, so going on would repeat this
            // code for ever.
            if (!found) {
                throw std::runtime_error("a code outside the CMap of " + base_font_);
            }
        }
    }

  private:
    // Each group of `count` operands between the keywords `begin` and `end` of a CMap.
    template <typename Entry>
    static void for_each_entry(const std::string& map, std::string_view begin, std::string_view end,
                               std::size_t count, Entry&& entry) {
        Lexer lexer(map);
        bool inside = false;
        std::vector<Value> operands;
        while (!lexer.done()) {
            Value token = lexer.object();
            if (token.kind == Value::Keyword) {
                // Any keyword drops the operands gathered so far. In "2 beginbfchar" the 2 is thus
                // gone before the first entry, and later groups cannot shift by one.
                inside = token.text == begin ? true : token.text == end ? false : inside;
                operands.clear();
                continue;
            }
            operands.push_back(std::move(token));
            if (inside && operands.size() == count) {
                entry(operands);
                operands.clear();
            }
        }
    }

    // The bfchar entries: a code and the UTF-16BE text it reads as.
    void read_to_unicode(const std::string& map) {
        for_each_entry(map, "beginbfchar", "endbfchar", 2, [&](const std::vector<Value>& operands) {
            const std::string units = bytes_of(operands[1]);
            std::u32string characters;
            for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
                const char32_t unit = static_cast<unsigned char>(units[i]) << 8 |
                                      static_cast<unsigned char>(units[i + 1]);
                // The second half of a surrogate pair is merged into the first, which was stored
                // as a character of its own the turn before. D83D followed by DE00 gives 0x10000 +
                // (0x3D << 10) + 0x200 = 0x1F600. Other units are simply appended, so one code,
                // such as a ligature's, may read as several characters.
                if (unit >= 0xDC00 && unit < 0xE000 && !characters.empty()) {
                    characters.back() =
                        0x10000 + ((characters.back() - 0xD800) << 10) + (unit - 0xDC00);
                } else {
                    characters += unit;
                }
            }
            text_[std::stoul(operands[0].text, nullptr, 16)] = utf8_encode(characters);
        });
    }

    // The codes from low to high, both included, each taking the given number of bytes. cid
    // belongs to low, and the codes after it count up from there.
    struct Range {
        unsigned long low, high;
        std::size_t bytes;
        unsigned long cid;
    };
    std::string base_font_;
    std::vector<Range> ranges_;
    std::string gids_;                           // two bytes a CID; empty: Identity
    std::map<unsigned long, int> simple_gids_;   // a simple font's glyphs by code
    std::map<unsigned long, std::string> text_;  // by code
};

// Runs the drawing operators of content streams and appends what they draw to the PageGraphics
// given to it. run and paint call each other for nested forms, and both share the font decoders.
// The file and the output must outlive the reader.
class ContentReader {
  public:
    ContentReader(PdfFile& file, PageGraphics& out) : file_(file), out_(out) {}

    void run(const std::string& content, const Value& resources, Matrix ctm, int depth) {
        // The part of the graphics state that q saves and Q brings back.
        struct State {
            Matrix ctm;
            double width = 1;
            double r = 0, g = 0, b = 0;     // stroke
            double fr = 0, fg = 0, fb = 0;  // fill
        };
        std::vector<State> stack;
        State state{ctm};
        std::vector<Value> operands;
        // The current path's subpaths, their points in page space.
        struct Subpath {
            std::vector<std::pair<double, double>> points;
            bool closed = false;
        };
        std::vector<Subpath> path;
        // An operator with too few operands throws here through at().
        const auto number = [&](std::size_t i) { return operands.at(i).number; };
        // Points into decoders_, where a std::map entry stays in place even when a nested form
        // adds further fonts.
        const GlyphDecoder* font = nullptr;
        Lexer lexer(content);
        while (!lexer.done()) {
            Value token = lexer.object();
            if (token.kind != Value::Keyword) {
                operands.push_back(std::move(token));
                continue;
            }
            const std::string& op = token.text;
            if (op == "q") {
                stack.push_back(state);
            } else if (op == "Q") {
                state = stack.back();
                stack.pop_back();
            } else if (op == "cm") {
                const Matrix m{number(0), number(1), number(2), number(3), number(4), number(5)};
                // The new matrix is applied first and the current one after it, so each cm works
                // inside the coordinates set up before. Points already in the path were
                // transformed when added and do not move.
                state.ctm = m.times(state.ctm);
            } else if (op == "w") {
                state.width = number(0);
            } else if (op == "RG") {
                state.r = number(0);
                state.g = number(1);
                state.b = number(2);
            } else if (op == "G") {
                state.r = state.g = state.b = number(0);
            } else if (op == "g") {
                state.fr = state.fg = state.fb = number(0);
            } else if (op == "rg") {
                state.fr = number(0);
                state.fg = number(1);
                state.fb = number(2);
            } else if (op == "m") {
                path.push_back({{state.ctm.apply(number(0), number(1))}});
            } else if (op == "l" && !path.empty()) {
                path.back().points.push_back(state.ctm.apply(number(0), number(1)));
            } else if (op == "h" && !path.empty()) {
                path.back().closed = true;
            } else if (op == "re") {
                const double x = number(0), y = number(1), w = number(2), h = number(3);
                // The four corners are transformed one by one, so a turned or mirrored rectangle
                // comes out right. It is marked closed so that stroking it also draws the fourth
                // edge.
                path.push_back({{state.ctm.apply(x, y), state.ctm.apply(x + w, y),
                                 state.ctm.apply(x + w, y + h), state.ctm.apply(x, y + h)},
                                true});
            } else if (op == "S") {
                const Matrix& m = state.ctm;
                // The square root of the determinant is the mean scale of the matrix. Under a
                // doubling matrix the determinant is 4 and the scale 2, so a width of 0.5 becomes
                // 1 on the page.
                const double scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
                for (const Subpath& sub : path) {
                    const std::size_t n = sub.points.size();
                    // Three points give two segments when the subpath is open and three when it is
                    // closed. The last of those runs from the third point back to the first, which
                    // is what the remainder below is for.
                    for (std::size_t i = 0; i + 1 < n + (sub.closed ? 1 : 0); ++i) {
                        const auto& from = sub.points[i];
                        const auto& to = sub.points[(i + 1) % n];
                        out_.segments.push_back({from.first, from.second, to.first, to.second,
                                                 state.width * scale, state.r, state.g, state.b});
                    }
                }
                path.clear();
            } else if (op == "f" || op == "f*") {
                // Each four-cornered subpath with edges along the page is a bar.
                for (const Subpath& sub : path) {
                    std::vector<std::pair<double, double>> corners = sub.points;
                    // A subpath that draws its way back to the start has its first point twice.
                    // The repeat is dropped so that it counts as four corners, like a rectangle
                    // made by re.
                    if (corners.size() == 5 && corners.front() == corners.back()) {
                        corners.pop_back();
                    }
                    if (corners.size() != 4) {
                        continue;
                    }
                    // Each edge must keep the same x or the same y. A rectangle turned by 90
                    // degrees therefore still counts as a bar, and a slanted one does not.
                    bool straight = true;
                    for (std::size_t i = 0; i < 4; ++i) {
                        const auto& p = corners[i];
                        const auto& q = corners[(i + 1) % 4];
                        straight = straight && (std::abs(p.first - q.first) < 1e-9 ||
                                                std::abs(p.second - q.second) < 1e-9);
                    }
                    if (!straight) {
                        continue;
                    }
                    // The corners may run either way round, and re accepts negative sizes, so the
                    // lower left corner and the size are taken from the extremes.
                    double x_min = 1e300, y_min = 1e300, x_max = -1e300, y_max = -1e300;
                    for (const auto& [x, y] : corners) {
                        x_min = std::min(x_min, x);
                        y_min = std::min(y_min, y);
                        x_max = std::max(x_max, x);
                        y_max = std::max(y_max, y);
                    }
                    out_.bars.push_back(
                        {x_min, y_min, x_max - x_min, y_max - y_min, state.fr, state.fg, state.fb});
                }
                path.clear();
            } else if (op == "n" || op == "B" || op == "b") {
                path.clear();
            } else if (op == "Do") {
                paint(operands.at(0).text, resources, state.ctm, depth);
            } else if (op == "Tf") {
                font = &decoder(operands.at(0).text, resources);
            } else if ((op == "Tj" || op == "TJ") && font) {
                // The array of TJ mixes strings with numbers that shift the text. Only the strings
                // hold codes, so the numbers are passed over below.
                const std::vector<Value> shown =
                    op == "Tj" ? std::vector<Value>{operands.at(0)} : operands.at(0).items;
                for (const Value& part : shown) {
                    if (part.kind == Value::String) {
                        font->decode(bytes_of(part), out_.glyphs);
                    }
                }
            }
            // Done after each operator, also those not handled above, so their operands cannot be
            // taken for those of the next one.
            operands.clear();
        }
    }

  private:
    const GlyphDecoder& decoder(const std::string& name, const Value& resources) {
        const Value* fonts = resources.get("Font");
        if (!fonts) {
            throw std::runtime_error("Tf without Font resources");
        }
        const Value* entry = file_.resolve(*fonts).get(name);
        if (!entry || entry->kind != Value::Ref) {
            throw std::runtime_error("unknown font " + name);
        }
        // The cache goes by object number and not by resource name, since a page and its forms may
        // use one name for different fonts. This is why the entry has to be a reference.
        auto known = decoders_.find(entry->ref);
        if (known == decoders_.end()) {
            known =
                decoders_.emplace(entry->ref, GlyphDecoder(file_, file_.object(entry->ref))).first;
        }
        return known->second;
    }

    void paint(const std::string& name, const Value& resources, const Matrix& ctm, int depth) {
        const Value* xobjects = resources.get("XObject");
        if (!xobjects) {
            throw std::runtime_error("Do without XObject resources");
        }
        const Value& dict = file_.resolve(*xobjects);
        const Value* entry = dict.get(name);
        if (!entry || entry->kind != Value::Ref) {
            throw std::runtime_error("unknown XObject " + name);
        }
        const Value& object = file_.object(entry->ref);
        const std::string subtype = object.get("Subtype")->text;
        if (subtype == "Image") {
            double x_min = 1e300, y_min = 1e300, x_max = -1e300, y_max = -1e300;
            // An image fills the unit square of the current coordinates. Under the matrix 100 0 0
            // 50 20 30 the corners give a box at (20, 30), 100 wide and 50 high. A turned image is
            // reported by the box around it.
            for (const auto& [u, v] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
                const auto [x, y] = ctm.apply(u, v);
                x_min = std::min(x_min, x);
                y_min = std::min(y_min, y);
                x_max = std::max(x_max, x);
                y_max = std::max(y_max, y);
            }
            out_.images.push_back({x_min, y_min, x_max - x_min, y_max - y_min, entry->ref});
            return;
        }
        // Counts paintings, so a form drawn twice adds two.
        ++out_.forms_painted;
        Matrix form;
        if (const Value* m = object.get("Matrix")) {
            const Value& v = file_.resolve(*m);
            form = {v.items[0].number, v.items[1].number, v.items[2].number,
                    v.items[3].number, v.items[4].number, v.items[5].number};
        }
        const Value* own = object.get("Resources");
        // A form without resources of its own looks its names up in those of the content that
        // paints it.
        const Value& form_resources = own ? file_.resolve(*own) : resources;
        // Stops a form that paints itself, directly or through others, which would otherwise
        // recurse until the stack runs out.
        if (depth > 16) {
            throw std::runtime_error("forms nested too deep");
        }
        // The form's own matrix comes first and then the coordinates at the place of the Do, so
        // what the form draws is recorded in page space.
        run(file_.stream(entry->ref), form_resources, form.times(ctm), depth + 1);
    }

    PdfFile& file_;
    PageGraphics& out_;
    std::map<int, GlyphDecoder> decoders_;
};

// Walks the page tree depth first in the order of Kids, which is the order of the pages. It
// collects object numbers, and a kid that is not of type Pages is taken for a page.
void collect_pages(PdfFile& file, const Value& node, std::vector<int>& pages) {
    const Value& kids = file.resolve(*node.get("Kids"));
    for (const Value& kid : kids.items) {
        const Value& child = file.resolve(kid);
        if (child.get("Type")->text == "Pages") {
            collect_pages(file, child, pages);
        } else {
            pages.push_back(kid.ref);
        }
    }
}

}  // namespace

std::vector<Word> words_of(const std::string& pdf) {
    std::vector<Word> words;
    for (const test::PdfWord& word : test::read_pdf_words(pdf).words) {
        words.push_back(
            {word.page + 1, word.x, word.y, word.x + word.width, word.y + word.height, word.text});
    }
    return words;
}

std::map<std::string, std::string> info_of(const std::string& pdf) {
    std::map<std::string, std::string> info;
    std::istringstream lines(output_of({"pdfinfo", pdf}));
    for (std::string line; std::getline(lines, line);) {
        // The line is cut at its first colon, so a value may hold more of them: "Title:  A: B"
        // gives the key Title and the value "A: B". Lines without a colon are skipped.
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            info[line.substr(0, colon)] = trim(line.substr(colon + 1));
        }
    }
    return info;
}

std::vector<FontRow> fonts_of(const std::string& pdf) {
    std::vector<FontRow> rows;
    std::istringstream lines(output_of({"pdffonts", pdf}));
    std::string line;
    // The first two lines are the column titles and the rule of dashes below them.
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const std::vector<std::string> t = split(line);
        if (t.size() < 7) {
            continue;
        }
        // The type may be several words, so the columns after it are counted from the end. "Sans
        // CID TrueType Identity-H yes yes yes 8 0" has nine words: the fifth from the end is the
        // first "yes", for embedded, and words 1 and 2 make up the type "CID TrueType".
        FontRow row{t[0], {}, t[t.size() - 5] == "yes"};
        for (std::size_t i = 1; i + 6 < t.size(); ++i) {
            row.type += (row.type.empty() ? "" : " ") + t[i];
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<ImageRow> images_of(const std::string& pdf) {
    std::vector<ImageRow> rows;
    std::istringstream lines(output_of({"pdfimages", "-list", pdf}));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const std::vector<std::string> t = split(line);
        // Titles and dashes are dropped above as in fonts_of. The columns used are the page, the
        // type, the width, the height and, at index 10, the object number; shorter lines are
        // passed over.
        if (t.size() >= 12) {
            rows.push_back(
                {std::stoi(t[0]), t[2], std::stoi(t[3]), std::stoi(t[4]), std::stoi(t[10])});
        }
    }
    return rows;
}

// Returns one entry per page, in page order. References to the page and its resources are held
// while content runs and loads more objects, which the maps of PdfFile allow.
std::vector<PageGraphics> graphics_of(const std::string& pdf) {
    PdfFile file(pdf);
    const Value& catalog = file.resolve(*file.trailer().get("Root"));
    std::vector<int> pages;
    collect_pages(file, file.resolve(*catalog.get("Pages")), pages);
    std::vector<PageGraphics> result;
    for (const int number : pages) {
        const Value& page = file.object(number);
        PageGraphics graphics;
        ContentReader reader(file, graphics);
        // Resources may be inherited from the page tree.
        const Value* own = &page;
        // Climbs from the page towards the root and stops at the first node that has Resources, so
        // the nearest one wins.
        while (!own->get("Resources") && own->get("Parent")) {
            own = &file.resolve(*own->get("Parent"));
        }
        const Value& resources = file.resolve(*own->get("Resources"));
        const Value& contents = *page.get("Contents");
        std::vector<int> streams;
        // Contents may be a reference to one stream, a reference to an array of streams or an
        // array written in place. All three are turned into a list of stream numbers, kept in
        // their order.
        if (contents.kind == Value::Ref && file.object(contents.ref).kind == Value::Array) {
            for (const Value& part : file.object(contents.ref).items) {
                streams.push_back(part.ref);
            }
        } else if (contents.kind == Value::Array) {
            for (const Value& part : contents.items) {
                streams.push_back(part.ref);
            }
        } else {
            streams.push_back(contents.ref);
        }
        for (const int stream : streams) {
            reader.run(file.stream(stream), resources, Matrix{}, 0);
        }
        result.push_back(std::move(graphics));
    }
    return result;
}

}  // namespace tebrio::testing
