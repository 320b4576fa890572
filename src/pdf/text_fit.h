#pragma once
// Shrink to fit: a one-line text that is wider than the room it may use is set smaller,
// and cut with an ellipsis only where even the smallest legible size is too wide.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tebrio::pdf {

// The advance width of `text` set at `size` points.
using TextMeasure = std::function<double(std::string_view text, double size)>;

// Below this a text is no longer shrunk but cut.
inline constexpr double kSmallestFitSize = 5.0;

struct FittedText {
    double size = 0;
    // The text as it is drawn when it had to be cut; without it the text is drawn whole.
    std::optional<std::string> cut;
    // The drawn text's width at `size`, when the fitting measured it.
    std::optional<double> width;
};

// The size and text that `text`, set at `size`, takes in `room` points of width. A text
// that fits keeps its size exactly. One that does not takes the largest size, in steps of
// 0.1 pt, at which it fits, but no less than kSmallestFitSize; below that it is set at that
// size and cut after its last character that leaves room for "…". A cut never separates
// a character from the marks that combine with it, and leaves no blank before the "…".
FittedText fit_text(std::string_view text, const TextMeasure& measure, double room, double size);

}  // namespace tebrio::pdf
