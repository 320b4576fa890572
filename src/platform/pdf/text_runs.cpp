#include "platform/pdf/text_runs.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

#include "platform/pdf/combining.h"
#include "platform/utf8.h"

namespace tebrio::pdf {
namespace {

// Hebrew, Arabic, Syriac, Thaana, NKo, Samaritan, Mandaic and their presentation forms,
// and the explicit right-to-left marks: below U+0590 and elsewhere nothing reads right to
// left, so most texts skip the algorithm altogether.
bool may_be_right_to_left(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200F || c == 0x202B || c == 0x202E ||
           c == 0x2067 || (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

// The characters of `text` in visual order, left to right.
std::u32string visual_order(std::u32string logical) {
    bool any = false;
    for (const char32_t c : logical) {
        any = any || may_be_right_to_left(c);
    }
    if (!any) {
        return logical;
    }
    const auto length = static_cast<FriBidiStrIndex>(logical.size());
    std::vector<FriBidiChar> chars(logical.begin(), logical.end());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    fribidi_get_bidi_types(chars.data(), length, types.data());
    fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0) {
        return logical;
    }
    for (std::size_t i = 0; i < chars.size(); ++i) {
        FriBidiChar mirrored = 0;
        if ((levels[i] & 1) != 0 && fribidi_get_mirror_char(chars[i], &mirrored)) {
            chars[i] = mirrored;
        }
    }
    std::vector<FriBidiStrIndex> map(chars.size());
    std::iota(map.begin(), map.end(), 0);
    if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAG_REORDER_NSM, types.data(), length,
                             0, direction, levels.data(), nullptr, map.data()) == 0) {
        return logical;
    }
    std::u32string visual(chars.size(), U'\0');
    for (std::size_t i = 0; i < chars.size(); ++i) {
        visual[i] = chars[map[i]];
    }
    return visual;
}

}  // namespace

bool has_right_to_left(std::string_view text) {
    // Every such character is at U+0590 or beyond, where the first byte is 0xD6 or more.
    if (std::none_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0xD6; })) {
        return false;
    }
    for (const char32_t c : utf8_decode(text)) {
        if (may_be_right_to_left(c)) {
            return true;
        }
    }
    return false;
}

std::vector<TextRun> visual_runs(std::string_view text, const FaceOf& face_of) {
    const std::u32string visual = visual_order(utf8_decode(text));
    std::vector<TextRun> runs;
    std::u32string current;
    FaceId face = 0;
    // In visual order a right-to-left mark stands after its base all the same (the marks
    // are kept after their bases), so the base is always the character before.
    for (const char32_t c : visual) {
        const FaceId wanted = is_combining(c) && !current.empty() ? face : face_of(c);
        if (!current.empty() && wanted != face) {
            runs.push_back({face, utf8_encode(current)});
            current.clear();
        }
        face = wanted;
        current.push_back(c);
    }
    if (!current.empty()) {
        runs.push_back({face, utf8_encode(current)});
    }
    return runs;
}

}  // namespace tebrio::pdf
