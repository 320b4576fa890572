#include "platform/pdf/text_fit.h"

#include <cmath>
#include <vector>

namespace tebrio::pdf {
namespace {

constexpr std::string_view kEllipsis = "\u2026";
// Sizes are kept to tenths of a point: finer steps gain nothing on paper.
constexpr double kSizeStep = 0.1;  // so a size is a whole number of tenths / 10

// Marks that combine with the character before them, in the scripts that names are written
// in: a cut before one would leave a bare base letter or a stray accent.
bool is_combining(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kRanges[] = {
        {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05C7}, {0x0610, 0x061A},
        {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x0900, 0x0903}, {0x093A, 0x094F},
        {0x0951, 0x0957}, {0x0962, 0x0963}, {0x0981, 0x0983}, {0x09BC, 0x09D7}, {0x0E31, 0x0E31},
        {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200C, 0x200D},
        {0x20D0, 0x20FF}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    };
    for (const Range& range : kRanges) {
        if (c >= range.first && c <= range.last) {
            return true;
        }
    }
    return false;
}

// The byte offsets inside a valid UTF-8 text where it may be cut, shortest first.
std::vector<std::size_t> cut_points(std::string_view text) {
    std::vector<std::size_t> points;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
            c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        if (at > 0 && !is_combining(c)) {
            points.push_back(at);
        }
        at += length;
    }
    return points;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

FittedText fit_text(std::string_view text, const TextMeasure& measure, double room, double size) {
    const double width = measure(text, size);
    if (width <= room) {
        return {size, std::nullopt};
    }
    if (room > 0) {
        // In whole tenths, so that the sizes tried are exact; the measure need not scale
        // exactly with the size (hinted or rounded advances), hence the check.
        const auto smallest = static_cast<long>(std::lround(kSmallestFitSize / kSizeStep));
        for (auto tenths = static_cast<long>(std::floor(size * room / width / kSizeStep + 1e-9));
             tenths >= smallest; --tenths) {
            const double fitted = static_cast<double>(tenths) / 10;
            if (measure(text, fitted) <= room) {
                return {fitted, std::nullopt};
            }
        }
    }

    // The longest beginning that fits with the ellipsis after it: a longer beginning is
    // never narrower, so a binary search finds it.
    const std::vector<std::size_t> points = cut_points(text);
    const auto shortened = [&](std::size_t end) {
        std::string_view kept = text.substr(0, end);
        while (!kept.empty() && is_blank(kept.back())) {
            kept.remove_suffix(1);
        }
        return std::string(kept) + std::string(kEllipsis);
    };
    std::size_t low = 0;  // points[low - 1] fits; 0: none found yet
    std::size_t high = points.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (measure(shortened(points[middle]), kSmallestFitSize) <= room) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low == 0) {
        const std::string alone(kEllipsis);
        return {kSmallestFitSize, measure(alone, kSmallestFitSize) <= room ? alone : std::string()};
    }
    return {kSmallestFitSize, shortened(points[low - 1])};
}

}  // namespace tebrio::pdf
