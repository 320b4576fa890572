#include "pdf/text_fit.h"

#include <cmath>
#include <vector>

#include "pdf/combining.h"
#include "platform/utf8.h"

namespace tebrio::pdf {
namespace {

constexpr std::string_view kEllipsis = "\u2026";
// Sizes are kept to tenths of a point: finer steps gain nothing on paper.
constexpr double kSizeStep = 0.1;  // so a size is a whole number of tenths / 10

// The byte offsets inside a valid UTF-8 text where it may be cut, shortest first.
std::vector<std::size_t> cut_points(std::string_view text) {
    std::vector<std::size_t> points;
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Character c = utf8_character_at(text, at);
        if (at > 0 && !is_combining(c.code)) {
            points.push_back(at);
        }
        at += c.length;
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
        return {size, std::nullopt, width};
    }
    if (room > 0) {
        // In whole tenths, so that the sizes tried are exact; the measure need not scale
        // exactly with the size (hinted or rounded advances), hence the check.
        const auto smallest = static_cast<long>(std::lround(kSmallestFitSize / kSizeStep));
        for (auto tenths = static_cast<long>(std::floor(size * room / width / kSizeStep + 1e-9));
             tenths >= smallest; --tenths) {
            const double fitted = static_cast<double>(tenths) / 10;
            if (const double narrower = measure(text, fitted); narrower <= room) {
                return {fitted, std::nullopt, narrower};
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
        return {kSmallestFitSize, measure(alone, kSmallestFitSize) <= room ? alone : std::string(),
                std::nullopt};
    }
    return {kSmallestFitSize, shortened(points[low - 1]), std::nullopt};
}

}  // namespace tebrio::pdf
