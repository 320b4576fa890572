/*
 * Loads a TrueType face into HarfBuzz, measures and shapes text in it, hands out codes for what is
 * drawn, and cuts the face down to the glyphs behind those codes. Plain text goes through glyph()
 * to append_codes; shaped text goes through shape() and then append_glyph_code. Both paths draw
 * numbers from new_code, so they share the one list codes_, whose position is the code itself.
 * subset() reads that list last, since a glyph whose code comes later would not be in the result.
 * Measuring and shaping fill caches too, so even advance() and lacks() change the object.
 */
#include "pdf/font_file.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "pdf/error.h"
#include "platform/path_text.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace tebrio::pdf {

// Holds the HarfBuzz objects together with the bytes they read. The destructor body runs before
// the members go, so the blob is released while the bytes still exist. The destroy calls accept
// null, which covers a constructor that throws before the face or font is made.
struct FontFile::HarfBuzz {
    std::string bytes;
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;

    ~HarfBuzz() {
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
};

namespace {

std::string read_file(const std::string& path) {
    const auto failure = [&path](const std::string& reason) {
        return Error(format_translated("Cannot read the font file \"{}\": {}", path, reason));
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(to_path(path), error);
    if (!std::filesystem::exists(status)) {
        throw failure(tr("the file does not exist"));
    }
    // Tested before opening, because on some systems a folder opens like a file and fails only
    // when read.
    if (std::filesystem::is_directory(status)) {
        throw failure(tr("it is a folder"));
    }
    // Cleared so that a code left by an earlier call is not reported as the reason here; if it is
    // still 0 after a failed open, the general wording is used.
    errno = 0;
    std::ifstream in(to_path(path), std::ios::binary);
    if (!in) {
        const int code = errno;
        throw failure(code ? std::generic_category().message(code) : tr("it cannot be opened"));
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw failure(tr("reading it failed"));
    }
    return bytes;
}

// HarfBuzz hands back an empty blob for a table that the face lacks, so a missing table measures 0
// and callers need no separate test.
unsigned table_length(hb_face_t* face, hb_tag_t tag) {
    hb_blob_t* table = hb_face_reference_table(face, tag);
    const unsigned length = hb_blob_get_length(table);
    hb_blob_destroy(table);
    return length;
}

// The font's bounding box from its head table: four signed 16-bit numbers at byte 36.
std::array<int, 4> bounding_box(hb_face_t* face) {
    std::array<int, 4> box{};
    hb_blob_t* head = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
    unsigned length = 0;
    const char* data = hb_blob_get_data(head, &length);
    // Four numbers of two bytes from byte 36 end at byte 44; a shorter table leaves the box all
    // zeros.
    if (length >= 44) {
        for (int i = 0; i < 4; ++i) {
            // Read as unsigned so that a byte above 0x7F does not smear its sign over the high
            // half. The sign comes back in the last cast: bytes FF 38 make 0xFF38, which is stored
            // as -200.
            const auto hi = static_cast<unsigned char>(data[36 + 2 * i]);
            const auto lo = static_cast<unsigned char>(data[37 + 2 * i]);
            box[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(hi << 8 | lo));
        }
    }
    hb_blob_destroy(head);
    return box;
}

// A PDF name may hold only regular characters; anything else leaves the face's own name.
std::string name_of(hb_face_t* face) {
    char text[128];
    // Goes in as the room in the buffer and comes back as the bytes written, without the closing
    // zero; a face with no such name gives 0 and so ends up as "Font".
    unsigned size = sizeof text;
    hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, text);
    std::string name;
    // Other characters are dropped, not replaced: "My Font (1)" becomes "MyFont1".
    for (unsigned i = 0; i < size; ++i) {
        const char c = text[i];
        const bool regular = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (regular) {
            name += c;
        }
    }
    return name.empty() ? "Font" : name;
}

// Text that is not valid UTF-8 still prints: each stray byte becomes U+FFFD.
template <typename Each>
void for_each_code_point(std::string_view text, Each&& each) {
    // The index moves by the length of the character just read, so the loop ends only because that
    // length is at least 1.
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character c = utf8_character_at(text, i);
        each(c.code);
        i += c.length;
    }
}

// Covers the ASCII controls alone; 0x80 to 0x9F pass as ordinary characters. Measuring, coding and
// shaping all use this one test, so that their results agree on what is left out.
bool is_control(char32_t code) {
    return code < 0x20 || code == 0x7F;
}

constexpr hb_tag_t kCmap = HB_TAG('c', 'm', 'a', 'p');

// Owns one reference to a face and gives it back on every way out, exceptions included. Copying is
// barred because two owners would release the same reference. The face may be null, as when a
// subset fails.
struct Face {
    hb_face_t* face;
    explicit Face(hb_face_t* f) : face(f) {}
    ~Face() { hb_face_destroy(face); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};

struct Blob {
    hb_blob_t* blob;
    explicit Blob(hb_blob_t* b) : blob(b) {}
    ~Blob() { hb_blob_destroy(blob); }
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;
};

// High byte first, as font tables store numbers; bits above the low 16 are cut off.
void append_u16(std::string& out, unsigned value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

// A cmap table from the one-byte codes to their glyphs, as a symbolic simple font is read:
// (1,0) from the byte itself, as a trimmed table (format 6, since the kept glyph numbers may
// pass 255), and (3,0) from 0xF000 plus the byte, a segment for each code (format 4).
std::string one_byte_cmap(const std::vector<FontFile::Code>& codes) {
    const std::size_t count = std::min<std::size_t>(codes.size(), kOneByteCodes);
    std::string mac;
    append_u16(mac, 6);
    // The header is five 16-bit numbers, 10 bytes, followed by two bytes for each glyph.
    append_u16(mac, static_cast<unsigned>(10 + 2 * count));
    append_u16(mac, 0);  // language
    append_u16(mac, 0);  // first code
    append_u16(mac, static_cast<unsigned>(count));
    // Numbers that are not codes are written too, with the glyph 0 of their empty entry. Leaving
    // them out would shift every later glyph away from its byte.
    for (std::size_t n = 0; n < count; ++n) {
        append_u16(mac, codes[n].glyph);
    }

    // Collected in ascending order, which format 4 demands of its segments because readers search
    // them by halving.
    std::vector<std::uint32_t> used;
    for (std::size_t n = 0; n < count; ++n) {
        if (is_code(static_cast<std::uint32_t>(n))) {
            used.push_back(static_cast<std::uint32_t>(n));
        }
    }
    const unsigned segments = static_cast<unsigned>(used.size()) + 1;  // and the closing 0xFFFF
    // Finds the largest power of two that is not above the segment count, and its exponent, for
    // the search fields. With 10 segments, search is 8 and selector 3, so the fields written are
    // 20, 16, 3 and 4.
    unsigned search = 1, selector = 0;
    while (search * 2 <= segments) {
        search *= 2;
        ++selector;
    }
    std::string windows;
    append_u16(windows, 4);
    // 14 bytes of header, 2 reserved, and four arrays with two bytes for each segment.
    append_u16(windows, 16 + 8 * segments);
    append_u16(windows, 0);  // language
    append_u16(windows, 2 * segments);
    append_u16(windows, 2 * search);
    append_u16(windows, selector);
    append_u16(windows, 2 * (segments - search));
    for (const std::uint32_t n : used) {  // ends
        append_u16(windows, 0xF000 + n);
    }
    append_u16(windows, 0xFFFF);
    append_u16(windows, 0);               // reserved
    // The same values as the ends, since each segment covers a single code.
    for (const std::uint32_t n : used) {  // starts
        append_u16(windows, 0xF000 + n);
    }
    append_u16(windows, 0xFFFF);
    // A reader adds the delta to the character code and keeps the low 16 bits. For code 65 and
    // glyph 36 the delta is 36 - 0xF041, kept as 4067; 61505 + 4067 is 65572, which wraps to 36.
    for (const std::uint32_t n : used) {  // deltas, modulo 65536
        append_u16(windows, (codes[n].glyph - (0xF000 + n)) & 0xFFFF);
    }
    // The closing segment's delta: 0xFFFF + 1 wraps to glyph 0.
    append_u16(windows, 1);
    for (unsigned i = 0; i < segments; ++i) {  // no range offsets
        append_u16(windows, 0);
    }

    std::string table;
    append_u16(table, 0);  // version
    append_u16(table, 2);
    const auto record = [&](unsigned platform, unsigned encoding, std::size_t offset) {
        append_u16(table, platform);
        append_u16(table, encoding);
        append_u16(table, static_cast<unsigned>(offset >> 16));
        append_u16(table, static_cast<unsigned>(offset & 0xFFFF));
    };
    // Offsets count from the start of the table: 4 bytes of header and two records of 8 make 20.
    // Records must stand in order of platform, then encoding.
    record(1, 0, 20);
    record(3, 0, 20 + mac.size());
    return table + mac + windows;
}

}  // namespace

FontFile::FontFile(const std::string& path, unsigned index)
    : path_(path), hb_(std::make_unique<HarfBuzz>()) {
    hb_->bytes = read_file(path);
    const std::string not_truetype =
        format_translated("The font file \"{}\" is not a TrueType font", path);
    // The bytes stay ours and unchanged for the face's life.
    hb_->blob = hb_blob_create(hb_->bytes.data(), static_cast<unsigned>(hb_->bytes.size()),
                               HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    // Data that HarfBuzz does not recognise as a font counts 0 faces, so even index 0 is refused
    // here.
    if (index >= hb_face_count(hb_->blob)) {
        throw Error(not_truetype);
    }
    hb_->face = hb_face_create(hb_->blob, index);
    // Creating a face does not fail on bad data, so the tables are checked by hand. An empty glyf
    // table turns away faces with CFF outlines, and a head table under 54 bytes is incomplete.
    if (hb_face_get_glyph_count(hb_->face) == 0 ||
        table_length(hb_->face, HB_TAG('h', 'e', 'a', 'd')) < 54 ||
        table_length(hb_->face, HB_TAG('g', 'l', 'y', 'f')) == 0 ||
        table_length(hb_->face, HB_TAG('c', 'm', 'a', 'p')) == 0) {
        throw Error(not_truetype);
    }
    hb_->font = hb_font_create(hb_->face);
    const int upem = static_cast<int>(hb_face_get_upem(hb_->face));
    // With the scale equal to the units per em, HarfBuzz answers in font units, and dividing by
    // upem gives widths at 1 point: 1024 of 2048 units is 0.5.
    hb_font_set_scale(hb_->font, upem, upem);
    metrics_.units_per_em = upem;
    const auto position = [&](hb_ot_metrics_tag_t tag) {
        // Stays 0 when the face does not give the metric, which is what the cap height's fallback
        // below tests for.
        hb_position_t value = 0;
        hb_ot_metrics_get_position(hb_->font, tag, &value);
        return static_cast<double>(value) / upem;
    };
    metrics_.ascender = position(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER);
    metrics_.descender = position(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER);
    metrics_.cap_height = position(HB_OT_METRICS_TAG_CAP_HEIGHT);
    if (metrics_.cap_height == 0) {
        metrics_.cap_height = metrics_.ascender;
    }
    metrics_.bbox = bounding_box(hb_->face);
    metrics_.italic_angle = hb_style_get_value(hb_->font, HB_STYLE_TAG_SLANT_ANGLE);
    postscript_name_ = name_of(hb_->face);
}

FontFile::~FontFile() = default;

FontFile::Glyph& FontFile::glyph(char32_t code_point) {
    const auto look_up = [this](char32_t code) {
        Glyph found;
        hb_codepoint_t index = 0;
        // Leaves the index at 0 when the face has no glyph, and lacks() relies on that. The
        // advance is then the width of glyph 0, the one that will be drawn.
        hb_font_get_nominal_glyph(hb_->font, code, &index);
        found.index = static_cast<std::uint16_t>(index);
        found.advance = static_cast<double>(hb_font_get_glyph_h_advance(hb_->font, index)) /
                        metrics_.units_per_em;
        return found;
    };
    if (code_point < ascii_.size()) {
        // A separate flag is needed because index 0 is also a valid answer, for a character that
        // the face lacks.
        if (!ascii_known_[code_point]) {
            ascii_[code_point] = look_up(code_point);
            ascii_known_[code_point] = true;
        }
        return ascii_[code_point];
    }
    // References into an unordered_map outlive later insertions, so a caller may hold the returned
    // Glyph while others are added.
    auto [at, inserted] = others_.try_emplace(code_point);
    if (inserted) {
        at->second = look_up(code_point);
    }
    return at->second;
}

// Adds up the widths of single characters, with no kerning or ligatures; for shaped text, the
// advance of the ShapedText is the one that matches.
double FontFile::advance(std::string_view text) {
    double width = 0;
    for_each_code_point(text, [&](char32_t code) {
        if (!is_control(code)) {
            width += glyph(code).advance;
        }
    });
    return width;
}

std::array<double, 128> FontFile::ascii_advances() {
    std::array<double, 128> advances{};
    for (char32_t code = 0; code < advances.size(); ++code) {
        advances[code] = is_control(code) ? 0 : glyph(code).advance;
    }
    return advances;
}

bool FontFile::lacks(char32_t code_point) {
    return glyph(code_point).index == 0;
}

std::int32_t FontFile::new_code(std::uint16_t glyph, std::u32string text, double advance) {
    std::size_t n = codes_.size();
    // Steps over numbers with an escaped byte. With 40 entries, 40 and 41 are the parentheses, so
    // the new code is 42 and the resize below fills both gaps with empty entries. The throw comes
    // before any change to the list.
    while (n < 0x10000 && !is_code(static_cast<std::uint32_t>(n))) {
        ++n;
    }
    if (n >= 0x10000) {
        throw Error(
            format_translated("the texts hold more than {} different characters of the font \"{}\"",
                              kMaxCodes, path_));
    }
    codes_.resize(n);
    codes_.push_back({glyph, std::move(text), advance});
    return static_cast<std::int32_t>(codes_.size() - 1);
}

void FontFile::append_codes(std::string_view text, std::string& out) {
    for_each_code_point(text, [&](char32_t code) {
        // Control characters have no picture; leaving them out beats a box.
        if (is_control(code)) {
            return;
        }
        Glyph& g = glyph(code);
        // Negative until the character's first use, so each character takes one code however often
        // it appears. If new_code throws, it stays negative, and out keeps the codes already
        // appended.
        if (g.code < 0) {
            g.code = new_code(g.index, std::u32string(1, code), g.advance);
        }
        append_code(out, static_cast<std::uint32_t>(g.code));
    });
}

std::shared_ptr<const ShapedText> FontFile::shape(std::string_view text, bool right_to_left) {
    std::string key(text);
    // The direction is always the key's last byte, so no text can be mistaken for another text
    // with its direction.
    key += right_to_left ? 'R' : 'L';
    if (const auto known = shaped_.find(key); known != shaped_.end()) {
        return known->second;
    }
    const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                            &hb_buffer_destroy);
    const auto length = static_cast<int>(text.size());
    hb_buffer_add_utf8(buffer.get(), text.data(), length, 0, length);
    // Set before the guess, which fills in only the properties still unset.
    hb_buffer_set_direction(buffer.get(), right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(hb_->font, buffer.get(), nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);

    // A cluster runs from its first byte to the next cluster's; clusters come in drawing
    // order, which for right to left is backwards through the text.
    std::vector<std::size_t> starts;
    // hb_buffer_add_utf8 numbers clusters by byte offset, so these values index straight into the
    // text.
    for (unsigned i = 0; i < count; ++i) {
        starts.push_back(infos[i].cluster);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    const auto cluster_text = [&](std::size_t start) {
        // With starts 0, 3 and 5 in a text of 8 bytes, the cluster at 3 covers bytes 3 and 4, and
        // the one at 5 runs to the end.
        const auto next = std::upper_bound(starts.begin(), starts.end(), start);
        const std::size_t end = next == starts.end() ? text.size() : *next;
        std::u32string characters;
        for_each_code_point(text.substr(start, end - start), [&](char32_t c) {
            if (!is_control(c)) {
                characters += c;
            }
        });
        return characters;
    };

    auto shaped = std::make_shared<ShapedText>();
    const double per_unit = 1.0 / metrics_.units_per_em;
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.glyph = static_cast<std::uint16_t>(infos[i].codepoint);
        // The glyph's own width, which becomes the advance of its code, whereas x_advance also
        // holds what shaping changed, such as kerning.
        g.width = hb_font_get_glyph_h_advance(hb_->font, infos[i].codepoint) * per_unit;
        g.advance = positions[i].x_advance * per_unit;
        g.x_offset = positions[i].x_offset * per_unit;
        g.y_offset = positions[i].y_offset * per_unit;
        shaped->advance += g.advance;
        shaped->glyphs.push_back(std::move(g));
    }
    // A cluster's characters are shared out over its glyphs, one each in reading order, so
    // that a reader that reads glyph by glyph gets every character once and no glyph reads as
    // nothing while characters remain. Characters beyond the cluster's glyphs get glyphs of
    // their own that take no room and leave no ink (the face's space), since some readers
    // decode only one character per code. The clusters stay in one piece (HarfBuzz keeps
    // them monotone).
    hb_codepoint_t blank = 0;
    hb_font_get_nominal_glyph(hb_->font, ' ', &blank);
    std::vector<ShapedGlyph> drawn;
    drawn.reserve(shaped->glyphs.size());
    for (unsigned first = 0; first < count;) {
        unsigned end = first + 1;
        while (end < count && infos[end].cluster == infos[first].cluster) {
            ++end;
        }
        const std::u32string characters = cluster_text(infos[first].cluster);
        const std::size_t glyphs = end - first;
        // An "ffi" ligature is one glyph for three characters, so it gets two silent glyphs. A
        // face without a space gets none.
        const std::size_t silent =
            blank != 0 && characters.size() > glyphs ? characters.size() - glyphs : 0;
        std::vector<ShapedGlyph> cluster(shaped->glyphs.begin() + first,
                                         shaped->glyphs.begin() + end);
        for (std::size_t k = 0; k < silent; ++k) {
            ShapedGlyph extra;
            extra.glyph = static_cast<std::uint16_t>(blank);
            extra.y_offset = cluster.back().y_offset;
            cluster.push_back(extra);
        }
        // Right to left, the glyph drawn last is read first, and the silent glyphs go first.
        if (right_to_left) {
            // Moves the silent glyphs to the front: glyph G with two blanks goes from G, s, s to
            // s, s, G, so G, read first from the right, takes the first character.
            std::rotate(cluster.begin(), cluster.end() - static_cast<std::ptrdiff_t>(silent),
                        cluster.end());
        }
        for (std::size_t k = 0; k < cluster.size() && k < characters.size(); ++k) {
            const std::size_t at = right_to_left ? cluster.size() - 1 - k : k;
            // The last glyph read takes all that remains, so without silent glyphs a lone "ffi"
            // glyph still reads as all three characters. Glyphs beyond the characters keep an
            // empty text.
            const std::size_t length = k + 1 == cluster.size() ? std::u32string::npos : 1;
            cluster[at].text = utf8_encode(std::u32string_view(characters).substr(k, length));
        }
        drawn.insert(drawn.end(), cluster.begin(), cluster.end());
        first = end;
    }
    shaped->glyphs = std::move(drawn);
    return shaped_.emplace(std::move(key), std::move(shaped)).first->second;
}

void FontFile::append_glyph_code(const ShapedGlyph& glyph, std::string& out) {
    std::string key;
    // The glyph number fills exactly two bytes, so the text after it cannot blur into it.
    key += static_cast<char>(glyph.glyph >> 8);
    key += static_cast<char>(glyph.glyph & 0xFF);
    key += glyph.text;
    auto [at, inserted] = glyph_codes_.try_emplace(std::move(key), -1);
    if (inserted) {
        try {
            at->second = new_code(glyph.glyph, utf8_decode(glyph.text), glyph.width);
        } catch (...) {
            // Without this, the placeholder -1 would stay in the map, and the next call would take
            // it for a known code.
            glyph_codes_.erase(at);
            throw;
        }
    }
    append_code(out, static_cast<std::uint32_t>(at->second));
}

void FontFile::forget_codes() {
    codes_.clear();
    glyph_codes_.clear();
    // Only the codes are reset. Glyph numbers, widths and shaped runs depend on the face alone and
    // stay cached, but a code kept here would point into the emptied list.
    for (Glyph& g : ascii_) {
        g.code = -1;
    }
    for (auto& [character, g] : others_) {
        g.code = -1;
    }
}

std::string FontFile::subset() const {
    return subset(codes_);
}

std::string FontFile::subset(const std::vector<Code>& codes) const {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) {
        throw Error(
            format_translated("Cannot embed the font \"{}\": {}", path_, tr("out of memory")));
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    // Glyph 0 is drawn for characters that the face lacks, and the empty entries of the list name
    // it as well.
    hb_set_add(glyphs, 0);
    for (const Code& code : codes) {
        hb_set_add(glyphs, code.glyph);
    }
    // Shaping and layout tables serve nothing in a PDF, which places every glyph itself; the
    // face's own cmap gives way to ours.
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag :
         {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
          HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('k', 'e', 'r', 'n'),
          HB_TAG('D', 'S', 'I', 'G'), HB_TAG('m', 'o', 'r', 'x'), kCmap}) {
        hb_set_add(dropped, tag);
    }
    // Without this the glyphs would be renumbered, and the numbers stored in the codes would pick
    // the wrong ones.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    const Face subset(hb_subset_or_fail(hb_->face, input));
    // Released before the result is checked, so the throw below leaves nothing behind.
    hb_subset_input_destroy(input);
    const auto cannot_cut = [this] {
        return Error(format_translated("Cannot embed the font \"{}\": {}", path_,
                                       tr("it cannot be cut to its glyphs")));
    };
    if (!subset.face) {
        throw cannot_cut();
    }
    // A face that a subset makes cannot list its tables; the face read back from its bytes can.
    const Blob cut(hb_face_reference_blob(subset.face));
    const Face reread(hb_face_create(cut.blob, 0));
    const Face builder(hb_face_builder_create());
    std::array<hb_tag_t, 64> tags{};
    unsigned count = tags.size();
    hb_face_get_table_tags(reread.face, 0, &count, tags.data());
    for (unsigned i = 0; i < count; ++i) {
        // The builder takes its own reference to the table, so this one can go at the end of each
        // turn.
        const Blob table(hb_face_reference_table(reread.face, tags[i]));
        hb_face_builder_add_table(builder.face, tags[i], table.blob);
    }
    const std::string cmap = one_byte_cmap(codes);
    const Blob cmap_blob(hb_blob_create(cmap.data(), static_cast<unsigned>(cmap.size()),
                                        HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
    // The face's own cmap was dropped above, so this is the only one in the result.
    hb_face_builder_add_table(builder.face, kCmap, cmap_blob.blob);
    const Blob whole(hb_face_reference_blob(builder.face));
    unsigned length = 0;
    const char* data = hb_blob_get_data(whole.blob, &length);
    // The count needs its own test: with no tables copied, the builder would still hold our cmap
    // and give a length above 0.
    if (count == 0 || length == 0) {
        throw cannot_cut();
    }
    return std::string(data, length);
}

}  // namespace tebrio::pdf
