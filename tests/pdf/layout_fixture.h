#pragma once
// A text measure with round numbers, so that layouts can be checked exactly: every byte of
// a text is half as wide as the text is tall.

#include <string_view>

#include "pdf/flow_layout.h"
#include "pdf/units.h"

namespace tebrio::pdf::testing {

inline double half_em_per_byte(std::string_view text, double size) {
    return 0.5 * size * static_cast<double>(text.size());
}

// The portrait A4 sheet with 5 mm margins: a flow area 200 mm wide and 287 mm high.
inline PageGeometry a4() {
    return {mm(210), mm(297), mm(5), mm(5), mm(5), mm(5)};
}

inline LayoutContext a4_context() {
    return {a4(), half_em_per_byte, 0, {}};
}

inline TablePtr make_table(std::vector<std::vector<std::string>> rows,
                           std::vector<std::string> widths, Style style = {},
                           std::optional<std::vector<double>> heights = std::nullopt) {
    return std::make_shared<const Table>(Table{std::move(rows), std::move(widths),
                                               std::move(heights),
                                               std::make_shared<const Style>(std::move(style))});
}

}  // namespace tebrio::pdf::testing
