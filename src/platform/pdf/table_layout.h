#pragma once
// One table turned into lines and texts, at the width of the flow area.

#include "platform/pdf/drawing.h"
#include "platform/pdf/text_fit.h"

namespace tebrio::pdf {

// Throws std::invalid_argument when the table's widths or heights do not fit its shape.
void check_table(const Table& table);

// Column widths are the percentages of `width`; rows keep their set heights or take their
// natural ones. Texts are neither wrapped nor clipped; a text that a shrink-to-fit rule
// reaches stays inside its room.
TableDrawing draw_table(const TablePtr& table, double width, const TextMeasure& measure,
                        FaceId face);

}  // namespace tebrio::pdf
