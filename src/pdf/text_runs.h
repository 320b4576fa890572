#pragma once
// One line of text split into the runs it is drawn in: a run per face where the document's
// face lacks some characters, and right-to-left stretches (Arabic, Hebrew) turned into the
// order they are seen in, so that the runs drawn one after another from the left read
// right. A run in a script whose letters take their shape from their neighbours keeps its
// characters in reading order too, for HarfBuzz to set.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/drawing.h"
#include "pdf/shaped_text.h"

namespace tebrio::pdf {

// What HarfBuzz sets a run from: its characters in reading order and their direction.
struct ShapingInput {
    std::string text;  // UTF-8
    bool right_to_left = false;
    bool operator==(const ShapingInput&) const = default;
};

struct TextRun {
    FaceId face = 0;
    std::string text;    // UTF-8, its characters in the order they are drawn, left to right
    double advance = 0;  // at 1 point, where the faces are known
    // For a run that needs shaping; its glyphs then come from `shaped` once the face has
    // set them, and `text` only tells what they show.
    std::optional<ShapingInput> shaping;
    std::shared_ptr<const ShapedText> shaped;
    bool operator==(const TextRun&) const = default;
};

// True when `c` is of a script whose letters change with their neighbours or move about
// (Arabic, Hebrew points, Devanagari and the other Indic scripts, and everything else
// beyond Latin, Greek and Cyrillic); punctuation, digits and marks belong to no script
// and go with their neighbours.
bool needs_shaping(char32_t c);

// The face that draws a character.
using FaceOf = std::function<FaceId(char32_t c)>;

// True when some character of `text` reads right to left, so that visual_runs reorders it.
bool has_right_to_left(std::string_view text);

// The runs of valid UTF-8 `text`, left to right. The line's direction is left to right (the
// cards are laid out so); a right-to-left stretch in it is reversed by the Unicode
// bidirectional algorithm, its brackets mirrored, a combining mark kept after its base.
// A combining mark takes the face of its base character; anything else takes `face_of`.
// A run of a face that holds a character which needs shaping is split further by the
// level of embedding, so that each piece reads one way, and the pieces with such a
// character carry their ShapingInput.
std::vector<TextRun> visual_runs(std::string_view text, const FaceOf& face_of);

}  // namespace tebrio::pdf
