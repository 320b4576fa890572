#pragma once
// HarfBuzz's own setting of a text, for tests that hold the glyphs and widths of a written
// PDF against it: in the face that the system's font lookup gives for the text's first
// character, as the document takes its faces, beside the face's plain glyphs for the
// characters as they would stand unshaped.

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf/font_lookup.h"
#include "platform/utf8.h"

namespace tebrio::test {

struct ShapingReference {
    std::string face;  // its PostScript name
    std::vector<int> shaped;
    std::vector<int> plain;                 // in the order they would stand on the line
    double advance = 0, plain_advance = 0;  // in ems
};

inline ShapingReference shaped_by_harfbuzz(const std::string& text, bool right_to_left) {
    const std::u32string characters = utf8_decode(text);
    const std::optional<pdf::FontLocation> location =
        pdf::system_font_lookup()->covering(characters.at(0));
    if (!location) {
        throw std::runtime_error("no installed face for " + text);
    }
    const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(
        hb_blob_create_from_file(location->path.c_str()), &hb_blob_destroy);
    const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face(
        hb_face_create(blob.get(), location->index), &hb_face_destroy);
    const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(hb_font_create(face.get()),
                                                                      &hb_font_destroy);
    const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                            &hb_buffer_destroy);
    hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, -1);
    hb_buffer_set_direction(buffer.get(), right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(font.get(), buffer.get(), nullptr, 0);

    ShapingReference reference;
    char name[128];
    unsigned size = sizeof name;
    hb_ot_name_get_utf8(face.get(), HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size,
                        name);
    reference.face = std::string(name, size);
    const double em = hb_face_get_upem(face.get());
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
    for (unsigned i = 0; i < count; ++i) {
        reference.shaped.push_back(static_cast<int>(infos[i].codepoint));
        reference.advance += positions[i].x_advance / em;
    }
    std::u32string seen = characters;
    if (right_to_left) {
        std::reverse(seen.begin(), seen.end());
    }
    for (const char32_t c : seen) {
        hb_codepoint_t glyph = 0;
        hb_font_get_nominal_glyph(font.get(), c, &glyph);
        reference.plain.push_back(static_cast<int>(glyph));
        reference.plain_advance += hb_font_get_glyph_h_advance(font.get(), glyph) / em;
    }
    return reference;
}

// True when `run` stands in `glyphs` as one piece.
inline bool holds(const std::vector<int>& glyphs, const std::vector<int>& run) {
    return std::search(glyphs.begin(), glyphs.end(), run.begin(), run.end()) != glyphs.end();
}

}  // namespace tebrio::test
