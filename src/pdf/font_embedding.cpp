/*
 * Builds the PDF objects through which text uses a face, all from the face's list of codes, in
 * which a code's position is the code itself. embed_font reserves object numbers before writing,
 * so that the dictionaries can name one another, then writes the packed subset, the descriptor,
 * the simple font and, for a face with more codes than one byte holds, the composite font. The
 * costly cutting and packing sits in cut_face, which can run beforehand. Widths, glyph map and
 * ToUnicode maps walk the same list, so they agree by index.
 */
#include "pdf/font_embedding.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "pdf/deflater.h"
#include "pdf/font_file.h"
#include "pdf/hash_mix.h"
#include "pdf/number_text.h"
#include "pdf/object_writer.h"
#include "platform/utf8.h"

namespace tebrio::pdf {
namespace {

// Gives exactly `digits` digits, highest first and padded with zeros; higher bits are dropped. The
// value 0x41 with 4 digits is shifted by 12, 8, 4 and 0 and gives 0041.
void append_hex(std::string& out, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += kDigits[(value >> shift) & 0xF];
    }
}

// The character as UTF-16BE in hex digits.
void append_utf16(std::string& out, char32_t c) {
    // A character beyond U+FFFF becomes a surrogate pair and so eight digits: U+1F600 gives
    // D83DDE00.
    for (const char16_t unit : utf16_encode(std::u32string_view(&c, 1))) {
        append_hex(out, unit, 4);
    }
}

constexpr const char* kCMapEnd =
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

// The ToUnicode map of the codes [first, end) that are codes, each `digits` hex digits.
std::string to_unicode_map(const FontFile& face, std::size_t first, std::size_t end, int digits) {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n";
    // The range tells a reader how many bytes make one code, so its width must match the digits of
    // the entries below.
    map += digits == 2 ? "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
                       : "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    const auto& codes = face.codes();
    std::vector<std::size_t> used;
    for (std::size_t code = first; code < end; ++code) {
        // Positions that are not codes are left out of this map only; the width lists and the
        // glyph map keep them, since those are read by position.
        if (is_code(static_cast<std::uint32_t>(code))) {
            used.push_back(code);
        }
    }
    // A map section holds at most 100 entries.
    for (std::size_t from = 0; from < used.size(); from += 100) {
        // The last section takes what remains: 250 used codes give sections of 100, 100 and 50.
        const std::size_t count = std::min<std::size_t>(100, used.size() - from);
        append_integer(map, static_cast<std::int64_t>(count));
        map += " beginbfchar\n";
        for (std::size_t k = from; k < from + count; ++k) {
            map += '<';
            append_hex(map, static_cast<unsigned>(used[k]), digits);
            map += "> <";
            // A code can stand for several characters, which then form one target string.
            for (const char32_t c : codes[used[k]].text) {
                append_utf16(map, c);
            }
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += kCMapEnd;
    return map;
}

// The widths of the codes [first, end), in thousandths of the em, a space between them.
std::string widths(const FontFile& face, std::size_t first, std::size_t end) {
    std::string out;
    for (std::size_t i = first; i < end; ++i) {
        if (i > first) {
            out += ' ';
        }
        // Advances are fractions of the em, so 0.5 is written as 500.
        append_number(out, face.codes()[i].advance * 1000);
    }
    return out;
}

// Six capital letters that mark the font as a subset, from the glyphs it holds.
std::string subset_tag(const FontFile& face) {
    // The tag depends on the number of codes and their glyphs in order.
    std::size_t seed = face.codes().size();
    for (const FontFile::Code& code : face.codes()) {
        hash_mix(seed, code.glyph);
    }
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        // Takes base-26 digits, lowest first: a seed of 27 would give BBAAAA.
        tag += static_cast<char>('A' + seed % 26);
        seed /= 26;
    }
    return tag + "+";
}

}  // namespace

// Face 0 gives /F0 for its one-byte codes and /C0 for its two-byte ones, so the two fonts of a
// face never share a name.
void append_font_name(std::string& out, FaceId face, bool two_byte) {
    out += two_byte ? "/C" : "/F";
    append_integer(out, face);
}

// Works from the given copy of the codes and not from the face's own list, and records how many
// there were so that embed_font can tell whether the cut is still current.
CutFace cut_face(const FontFile& face, const std::vector<FontFile::Code>& codes,
                 Deflater& deflater) {
    const std::string subset = face.subset(codes);
    return {codes.size(), subset.size(), deflater.compress(subset)};
}

// The caller supplies the number `font`; the other object numbers are reserved here. The result
// reads like "/F0 12 0 R /C0 18 0 R", the second entry present only when there are two-byte codes.
std::string embed_font(const FontFile& face, FaceId id, int font, ObjectWriter& writer,
                       Deflater& deflater, const CutFace* ahead) {
    const FontFile::Metrics& m = face.metrics();
    const std::string name = "/" + subset_tag(face) + face.postscript_name();
    // Scales the bounding box, which is in font units: at 2048 units to the em, 1024 becomes 500.
    // The ascender, descender and cap height below are in ems already and take only the factor
    // 1000.
    const double per_unit = 1000.0 / m.units_per_em;
    const std::size_t codes = face.codes().size();
    const std::size_t one_byte = std::min<std::size_t>(codes, kOneByteCodes);

    const int descriptor = writer.reserve();
    const int file = writer.reserve();
    const int to_unicode = writer.reserve();

    std::optional<CutFace> own;
    const CutFace* cut = ahead;
    // A cut made for fewer codes lacks what was added since, so the subset is cut again. Only the
    // counts are compared, which relies on the earlier codes staying as they were.
    if (cut == nullptr || cut->codes != codes) {
        own = cut_face(face, face.codes(), deflater);
        cut = &*own;
    }
    // Length1 is the size of the font program before compression; the packed size would be wrong
    // here.
    std::string entries = "/Filter/FlateDecode/Length1 ";
    append_integer(entries, static_cast<std::int64_t>(cut->length));
    writer.put_stream(file, entries, cut->packed);

    // One descriptor serves both fonts: they draw the same subset.
    std::string d = "<</Type/FontDescriptor/FontName" + name + "/Flags 4/FontBBox[";
    for (int i = 0; i < 4; ++i) {
        append_number(d, m.bbox[i] * per_unit);
        d += i < 3 ? " " : "]";
    }
    d += "/ItalicAngle ";
    append_number(d, m.italic_angle);
    d += "/Ascent ";
    append_number(d, m.ascender * 1000);
    d += "/Descent ";
    append_number(d, m.descender * 1000);
    d += "/CapHeight ";
    append_number(d, m.cap_height * 1000);
    d += "/StemV 80/FontFile2 ";
    append_integer(d, file);
    d += " 0 R>>";
    writer.put_object(descriptor, d);

    writer.put_stream(to_unicode, "/Filter/FlateDecode",
                      deflater.compress(to_unicode_map(face, 0, one_byte, 2)));
    std::string simple = "<</Type/Font/Subtype/TrueType/BaseFont" + name + "/FirstChar 0/LastChar ";
    // LastChar is inclusive, and the Widths array must hold one entry for each code from FirstChar
    // to LastChar: 200 codes give LastChar 199 and 200 widths.
    append_integer(simple, static_cast<std::int64_t>(one_byte - 1));
    simple += "/Widths[" + widths(face, 0, one_byte) + "]/FontDescriptor ";
    append_integer(simple, descriptor);
    simple += " 0 R/ToUnicode ";
    append_integer(simple, to_unicode);
    simple += " 0 R>>";
    writer.put_object(font, simple);

    std::string resources;
    append_font_name(resources, id, false);
    resources += ' ';
    append_integer(resources, font);
    resources += " 0 R";
    // When every code fits in one byte the simple font is enough, and no numbers are reserved for
    // a composite one.
    if (codes <= kOneByteCodes) {
        return resources;
    }

    const int type0 = writer.reserve();
    const int descendant = writer.reserve();
    const int glyph_map = writer.reserve();
    const int wide_to_unicode = writer.reserve();
    std::string glyphs;
    glyphs.reserve(codes * 2);
    // The map is read by CID from zero, two bytes each with the high byte first, so it must
    // include the one-byte codes too. Code 300 is found at byte 600; a glyph 0x0123 is stored
    // there as 01 23.
    for (const FontFile::Code& code : face.codes()) {
        glyphs += static_cast<char>(code.glyph >> 8);
        glyphs += static_cast<char>(code.glyph & 0xFF);
    }
    writer.put_stream(glyph_map, "/Filter/FlateDecode", deflater.compress(glyphs));
    writer.put_stream(wide_to_unicode, "/Filter/FlateDecode",
                      deflater.compress(to_unicode_map(face, kOneByteCodes, codes, 4)));

    std::string cid = "<</Type/Font/Subtype/CIDFontType2/BaseFont" + name +
                      "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                      "/FontDescriptor ";
    append_integer(cid, descriptor);
    // The W array names its first CID and then lists the widths of consecutive CIDs, so it starts
    // at the first two-byte code. Any CID outside the list falls back to the default width of 0.
    cid += " 0 R/DW 0/W[";
    append_integer(cid, kOneByteCodes);
    cid += "[" + widths(face, kOneByteCodes, codes) + "]]/CIDToGIDMap ";
    append_integer(cid, glyph_map);
    cid += " 0 R>>";
    writer.put_object(descendant, cid);

    // Identity-H makes each two-byte code its own CID, which is why the widths and the glyph map
    // above can be indexed by code.
    std::string composite =
        "<</Type/Font/Subtype/Type0/BaseFont" + name + "/Encoding/Identity-H/DescendantFonts[";
    append_integer(composite, descendant);
    composite += " 0 R]/ToUnicode ";
    append_integer(composite, wide_to_unicode);
    composite += " 0 R>>";
    writer.put_object(type0, composite);

    resources += ' ';
    append_font_name(resources, id, true);
    resources += ' ';
    append_integer(resources, type0);
    resources += " 0 R";
    return resources;
}

}  // namespace tebrio::pdf
