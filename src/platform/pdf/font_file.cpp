/*
 * Loads a TrueType file and turns texts into glyph indices and advance widths. The file is read
 * once, and two FreeType faces are opened over the same bytes: one for measuring, the other handed
 * to cairo for drawing. Measuring and placing both walk the text through for_each_code_point and
 * take their advances from the cached glyph lookup, so a measured width agrees with the glyphs as
 * set. Failures while loading are thrown as Error with the path.
 */
#include "platform/pdf/font_file.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/path_text.h"
#include "platform/pdf/error.h"
#include "platform/translate.h"

namespace tebrio::pdf {

// One FreeType face over the font's bytes, with the library it lives in.
struct FontFile::FreeTypeFace {
    // FreeType reads a memory face from this buffer without copying it, so the bytes must outlive
    // the face. As a member they go only after the destructor's body has run.
    std::shared_ptr<const std::string> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The face goes before the library that it belongs to.
    ~FreeTypeFace() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

namespace {

// cairo tells user data apart by the key's address; its content does not matter.
const cairo_user_data_key_t kFreeTypeFaceKey{};

std::shared_ptr<const std::string> read_file(const std::string& path) {
    const auto failure = [&path](const std::string& reason) {
        return Error(format_translated("Cannot read the font file \"{}\": {}", path, reason));
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(to_path(path), error);
    if (!std::filesystem::exists(status)) {
        throw failure(tr("the file does not exist"));
    }
    if (std::filesystem::is_directory(status)) {
        throw failure(tr("it is a folder"));
    }
    errno = 0;
    std::ifstream in(to_path(path), std::ios::binary);
    if (!in) {
        // Kept at once, before another call can change errno.
        const int code = errno;
        throw failure(code ? std::generic_category().message(code) : tr("it cannot be opened"));
    }
    auto bytes = std::make_shared<std::string>(std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw failure(tr("reading it failed"));
    }
    return bytes;
}

// Ownership passes to the caller only on success; on a throw the destructor frees whatever was
// opened so far.
std::unique_ptr<FontFile::FreeTypeFace> open_face(std::shared_ptr<const std::string> bytes,
                                                  const std::string& path) {
    auto face = std::make_unique<FontFile::FreeTypeFace>();
    face->bytes = std::move(bytes);
    if (FT_Init_FreeType(&face->library) != 0) {
        face->library = nullptr;
        throw Error(format_translated("Cannot read the font file \"{}\": {}", path,
                                      tr("FreeType cannot start")));
    }
    const std::string not_truetype =
        format_translated("The font file \"{}\" is not a TrueType font", path);
    if (FT_New_Memory_Face(face->library, reinterpret_cast<const FT_Byte*>(face->bytes->data()),
                           static_cast<FT_Long>(face->bytes->size()), 0, &face->face) != 0) {
        face->face = nullptr;
        throw Error(not_truetype);
    }
    FT_ULong glyf_length = 0;
    // With no buffer and a length of 0, FreeType only reports the table's length, which tests that
    // "glyf" is there. That table holds TrueType outlines, so an OpenType font with CFF outlines
    // is refused. units_per_EM must not be 0, since glyph() divides by it.
    if (!FT_IS_SFNT(face->face) || face->face->units_per_EM == 0 ||
        FT_Load_Sfnt_Table(face->face, TTAG_glyf, 0, nullptr, &glyf_length) != 0) {
        throw Error(not_truetype);
    }
    return face;
}

// Text that is not valid UTF-8 still prints: each stray byte becomes U+FFFD.
template <typename Each>
void for_each_code_point(std::string_view text, Each&& each) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            each(char32_t{lead});
            ++i;
            continue;
        }
        // The number of bytes that follow the lead byte. 0xC0 and 0xC1 could only begin overlong
        // forms, and bytes above 0xF4 lie beyond Unicode; these and stray continuation bytes get 0
        // and count as invalid.
        const int extra = lead >= 0xF0 && lead <= 0xF4  ? 3
                          : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xC2 && lead < 0xE0 ? 1
                                                        : 0;
        // The lead byte's payload bits; each following byte adds six. For "é", C3 A9, this is 3,
        // then (3 << 6) | 0x29 = 0xE9.
        char32_t code = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : lead & 0x1F;
        // A sequence cut off by the end of the text is invalid, and its bytes are not read.
        bool valid = extra > 0 && i + extra < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) {
                valid = false;
            } else {
                code = (code << 6) | (byte(i + k) & 0x3F);
            }
        }
        // Refuses overlong forms: E0 81 81 decodes to 0x41, below the 0x800 that three bytes must
        // reach. Surrogates and values past U+10FFFF are refused as well.
        const char32_t least = extra == 3 ? 0x10000 : extra == 2 ? 0x800 : 0x80;
        if (valid && (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        if (valid) {
            each(code);
            i += extra + 1;
        } else {
            each(char32_t{0xFFFD});
            // Only one byte is skipped, so a good character right after a broken sequence is still
            // found.
            ++i;
        }
    }
}

}  // namespace

FontFile::FontFile(const std::string& path) {
    const std::shared_ptr<const std::string> bytes = read_file(path);
    metrics_ = open_face(bytes, path);
    std::unique_ptr<FreeTypeFace> drawn = open_face(bytes, path);

    // cairo may keep its face beyond our handle (its font caches); the FreeType face goes
    // with it when cairo lets it go.
    FontFacePtr face(cairo_ft_font_face_create_for_ft_face(drawn->face, 0));
    // cairo reports failure through an object in an error state, not through null.
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) {
        throw Error(format_translated("The font file \"{}\" cannot be used: {}", path,
                                      cairo_status_to_string(cairo_font_face_status(face.get()))));
    }
    // From here on cairo owns the FreeType face and deletes it with its own.
    if (cairo_font_face_set_user_data(face.get(), &kFreeTypeFaceKey, drawn.get(), [](void* p) {
            delete static_cast<FreeTypeFace*>(p);
        }) != CAIRO_STATUS_SUCCESS) {
        throw Error(format_translated("The font file \"{}\" cannot be used: {}", path,
                                      tr("out of memory")));
    }
    // Released only after cairo has accepted it; until then a throw must still free it.
    drawn.release();
    cairo_face_ = std::move(face);
}

FontFile::~FontFile() = default;

// Looks a character up once and keeps the result, in a flat array for ASCII and a map for the
// rest. The reference stays valid while the cache grows, as an unordered_map does not move its
// elements.
const FontFile::Glyph& FontFile::glyph(char32_t code_point) {
    const auto look_up = [this](char32_t code) {
        Glyph found;
        // Index 0, the font's "missing" glyph, stands for a character that the font lacks.
        found.index = FT_Get_Char_Index(metrics_->face, code);
        FT_Fixed advance = 0;
        if (FT_Get_Advance(metrics_->face, static_cast<FT_UInt>(found.index), FT_LOAD_NO_SCALE,
                           &advance) == 0) {
            // Font units to 1 point: 1024 units in a font of 2048 per em give 0.5. If the advance
            // cannot be read, it stays 0.
            found.advance = static_cast<double>(advance) / metrics_->face->units_per_EM;
        }
        return found;
    };
    if (code_point < ascii_.size()) {
        if (!ascii_known_[code_point]) {
            ascii_[code_point] = look_up(code_point);
            ascii_known_[code_point] = true;
        }
        return ascii_[code_point];
    }
    auto [at, inserted] = others_.try_emplace(code_point);
    if (inserted) {
        at->second = look_up(code_point);
    }
    return at->second;
}

double FontFile::advance(std::string_view text) {
    double width = 0;
    for_each_code_point(text, [&](char32_t code) {
        // Must leave out the same characters as append_glyphs, or widths and drawn texts would
        // differ.
        if (code >= 0x20 && code != 0x7F) {
            width += glyph(code).advance;
        }
    });
    return width;
}

// Adds to `out` without clearing it, so several texts can share one list. The pen moves by the
// scaled advance with no kerning: from x = 10 at size 12, an advance of 0.5 puts the next glyph at
// 16.
void FontFile::append_glyphs(std::string_view text, double size, double x, double y,
                             std::vector<cairo_glyph_t>& out) {
    double pen = x;
    for_each_code_point(text, [&](char32_t code) {
        // Control characters have no picture; leaving them out beats a box.
        if (code < 0x20 || code == 0x7F) {
            return;
        }
        const Glyph& g = glyph(code);
        out.push_back({g.index, pen, y});
        pen += g.advance * size;
    });
}

}  // namespace tebrio::pdf
