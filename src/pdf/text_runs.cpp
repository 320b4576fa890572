#include "pdf/text_runs.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <numeric>

#include "pdf/combining.h"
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

// A line in the order it is seen: each character as drawn (mirrored where it reads right to
// left), where it stands in the text and its level of embedding (odd: right to left).
struct VisualOrder {
    std::u32string shown;
    std::vector<std::size_t> logical;
    std::vector<FriBidiLevel> levels;
};

VisualOrder in_reading_order(const std::u32string& logical) {
    VisualOrder order{logical, std::vector<std::size_t>(logical.size()),
                      std::vector<FriBidiLevel>(logical.size(), 0)};
    std::iota(order.logical.begin(), order.logical.end(), std::size_t{0});
    return order;
}

// The characters of `logical` in visual order, left to right.
VisualOrder visual_order(const std::u32string& logical) {
    bool any = false;
    for (const char32_t c : logical) {
        any = any || may_be_right_to_left(c);
    }
    if (!any) {
        return in_reading_order(logical);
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
        return in_reading_order(logical);
    }
    for (std::size_t i = 0; i < chars.size(); ++i) {
        FriBidiChar mirrored = 0;
        if ((levels[i] & 1) != 0 && fribidi_get_mirror_char(chars[i], &mirrored)) {
            chars[i] = mirrored;
        }
    }
    // The levels stay by character: reordering the line would reorder them too.
    const std::vector<FriBidiLevel> by_character = levels;
    std::vector<FriBidiStrIndex> map(chars.size());
    std::iota(map.begin(), map.end(), 0);
    if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAG_REORDER_NSM, types.data(), length,
                             0, direction, levels.data(), nullptr, map.data()) == 0) {
        return in_reading_order(logical);
    }
    VisualOrder order;
    order.shown.resize(chars.size());
    order.logical.resize(chars.size());
    order.levels.resize(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const auto from = static_cast<std::size_t>(map[i]);
        order.shown[i] = chars[from];
        order.logical[i] = from;
        order.levels[i] = by_character[from];
    }
    return order;
}

// The visual stretch [begin, end) of one face as runs: whole, or where a character of it
// needs shaping, in pieces of one level, each with the text to shape it from.
void add_face_runs(const std::u32string& logical, const VisualOrder& order, std::size_t begin,
                   std::size_t end, FaceId face, std::vector<TextRun>& runs) {
    const auto shown = [&](std::size_t from, std::size_t to) {
        return utf8_encode(std::u32string_view(order.shown).substr(from, to - from));
    };
    bool shaping = false;
    for (std::size_t i = begin; i < end && !shaping; ++i) {
        shaping = needs_shaping(logical[order.logical[i]]);
    }
    if (!shaping) {
        runs.push_back({face, shown(begin, end), 0, std::nullopt, nullptr});
        return;
    }
    for (std::size_t from = begin; from < end;) {
        std::size_t to = from + 1;
        while (to < end && order.levels[to] == order.levels[from]) {
            ++to;
        }
        std::vector<std::size_t> indices(order.logical.begin() + static_cast<std::ptrdiff_t>(from),
                                         order.logical.begin() + static_cast<std::ptrdiff_t>(to));
        std::sort(indices.begin(), indices.end());
        std::u32string reading;
        bool needs = false;
        for (const std::size_t i : indices) {
            reading.push_back(logical[i]);
            needs = needs || needs_shaping(logical[i]);
        }
        TextRun run{face, shown(from, to), 0, std::nullopt, nullptr};
        if (needs) {
            run.shaping = ShapingInput{utf8_encode(reading), (order.levels[from] & 1) != 0};
        }
        runs.push_back(std::move(run));
        from = to;
    }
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

bool needs_shaping(char32_t c) {
    // Below Greek everything is Latin or of no script.
    if (c < 0x0370) {
        return false;
    }
    switch (hb_unicode_script(hb_unicode_funcs_get_default(), c)) {
        case HB_SCRIPT_LATIN:
        case HB_SCRIPT_GREEK:
        case HB_SCRIPT_CYRILLIC:
        case HB_SCRIPT_COMMON:
        case HB_SCRIPT_INHERITED:
        case HB_SCRIPT_UNKNOWN:
            return false;
        default:
            return true;
    }
}

std::vector<TextRun> visual_runs(std::string_view text, const FaceOf& face_of) {
    const std::u32string logical = utf8_decode(text);
    const VisualOrder order = visual_order(logical);
    std::vector<TextRun> runs;
    FaceId face = 0;
    std::size_t begin = 0;
    // In visual order a right-to-left mark stands after its base all the same (the marks
    // are kept after their bases), so the base is always the character before.
    for (std::size_t i = 0; i < order.shown.size(); ++i) {
        const char32_t c = order.shown[i];
        const FaceId wanted = is_combining(c) && i > 0 ? face : face_of(c);
        if (i > begin && wanted != face) {
            add_face_runs(logical, order, begin, i, face, runs);
            begin = i;
        }
        face = wanted;
    }
    if (begin < order.shown.size()) {
        add_face_runs(logical, order, begin, order.shown.size(), face, runs);
    }
    return runs;
}

}  // namespace tebrio::pdf
