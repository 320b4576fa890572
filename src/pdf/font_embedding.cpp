#include "pdf/font_embedding.h"

#include <algorithm>
#include <string>

#include "pdf/deflater.h"
#include "pdf/font_file.h"
#include "pdf/hash_mix.h"
#include "pdf/number_text.h"
#include "pdf/object_writer.h"
#include "platform/utf8.h"

namespace tebrio::pdf {
namespace {

void append_hex4(std::string& out, unsigned value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kDigits[(value >> shift) & 0xF];
    }
}

// The character as UTF-16BE in hex digits.
void append_utf16(std::string& out, char32_t c) {
    for (const char16_t unit : utf16_encode(std::u32string_view(&c, 1))) {
        append_hex4(out, unit);
    }
}

constexpr const char* kCMapEnd =
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

std::string to_unicode_map(const FontFile& face) {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n";
    map += "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    const auto& codes = face.codes();
    // A map section holds at most 100 entries.
    for (std::size_t first = 0; first < codes.size(); first += 100) {
        const std::size_t count = std::min<std::size_t>(100, codes.size() - first);
        append_integer(map, static_cast<std::int64_t>(count));
        map += " beginbfchar\n";
        for (std::size_t code = first; code < first + count; ++code) {
            map += '<';
            append_hex4(map, static_cast<unsigned>(code));
            map += "> <";
            for (const char32_t c : codes[code].text) {
                append_utf16(map, c);
            }
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += kCMapEnd;
    return map;
}

// Six capital letters that mark the font as a subset, from the glyphs it holds.
std::string subset_tag(const FontFile& face) {
    std::size_t seed = face.codes().size();
    for (const FontFile::Code& code : face.codes()) {
        hash_mix(seed, code.glyph);
    }
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + seed % 26);
        seed /= 26;
    }
    return tag + "+";
}

}  // namespace

void embed_font(const FontFile& face, int font, ObjectWriter& writer, Deflater& deflater) {
    const FontFile::Metrics& m = face.metrics();
    const std::string name = "/" + subset_tag(face) + face.postscript_name();
    const double per_unit = 1000.0 / m.units_per_em;

    const int descendant = writer.reserve();
    const int descriptor = writer.reserve();
    const int file = writer.reserve();
    const int glyph_map = writer.reserve();
    const int to_unicode = writer.reserve();

    const std::string subset = face.subset();
    std::string entries = "/Filter/FlateDecode/Length1 ";
    append_integer(entries, static_cast<std::int64_t>(subset.size()));
    writer.put_stream(file, entries, deflater.compress(subset));

    std::string glyphs;
    glyphs.reserve(face.codes().size() * 2);
    for (const FontFile::Code& code : face.codes()) {
        glyphs += static_cast<char>(code.glyph >> 8);
        glyphs += static_cast<char>(code.glyph & 0xFF);
    }
    writer.put_stream(glyph_map, "/Filter/FlateDecode", deflater.compress(glyphs));
    writer.put_stream(to_unicode, "/Filter/FlateDecode", deflater.compress(to_unicode_map(face)));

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
    writer.put_object(descriptor, std::move(d));

    std::string cid = "<</Type/Font/Subtype/CIDFontType2/BaseFont" + name +
                      "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                      "/FontDescriptor ";
    append_integer(cid, descriptor);
    cid += " 0 R/DW 0/W[0[";
    for (std::size_t i = 0; i < face.codes().size(); ++i) {
        if (i > 0) {
            cid += ' ';
        }
        append_number(cid, face.codes()[i].advance * 1000);
    }
    cid += "]]/CIDToGIDMap ";
    append_integer(cid, glyph_map);
    cid += " 0 R>>";
    writer.put_object(descendant, std::move(cid));

    std::string type0 =
        "<</Type/Font/Subtype/Type0/BaseFont" + name + "/Encoding/Identity-H/DescendantFonts[";
    append_integer(type0, descendant);
    type0 += " 0 R]/ToUnicode ";
    append_integer(type0, to_unicode);
    type0 += " 0 R>>";
    writer.put_object(font, std::move(type0));
}

}  // namespace tebrio::pdf
