#pragma once
// One table turned into lines and texts, at the width of the flow area.

#include <functional>
#include <string_view>

#include "platform/pdf/drawing.h"

namespace tebrio::pdf {

// The advance width of `text` set at `size` points.
using TextMeasure = std::function<double(std::string_view text, double size)>;

// Throws std::invalid_argument when the table's widths or heights do not fit its shape.
void check_table(const Table& table);

// Column widths are the percentages of `width`; rows keep their set heights or take their
// natural ones. Texts are neither wrapped nor clipped.
TableDrawing draw_table(const TablePtr& table, double width, const TextMeasure& measure,
                        FaceId face);

}  // namespace tebrio::pdf
