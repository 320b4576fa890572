#pragma once
// One line of text split into the runs it is drawn in: a run per face where the document's
// face lacks some characters, and right-to-left stretches (Arabic, Hebrew) turned into the
// order they are seen in, so that the runs drawn one after another from the left read
// right.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdf/drawing.h"

namespace tebrio::pdf {

struct TextRun {
    FaceId face = 0;
    std::string text;    // UTF-8, its characters in the order they are drawn, left to right
    double advance = 0;  // at 1 point, where the faces are known
    bool operator==(const TextRun&) const = default;
};

// The face that draws a character.
using FaceOf = std::function<FaceId(char32_t c)>;

// True when some character of `text` reads right to left, so that visual_runs reorders it.
bool has_right_to_left(std::string_view text);

// The runs of valid UTF-8 `text`, left to right. The line's direction is left to right (the
// cards are laid out so); a right-to-left stretch in it is reversed by the Unicode
// bidirectional algorithm, its brackets mirrored, a combining mark kept after its base.
// A combining mark takes the face of its base character; anything else takes `face_of`.
std::vector<TextRun> visual_runs(std::string_view text, const FaceOf& face_of);

}  // namespace tebrio::pdf
