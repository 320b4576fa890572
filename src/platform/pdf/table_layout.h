#pragma once
// One table turned into lines and texts, at the width of the flow area.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// `text` placed in `slot` as the table would have drawn it there, moved by (dx, dy); nothing
// for an empty text. A text cut to fit its room is kept in `cut_texts`, which the TextOp
// then points into.
std::optional<TextOp> place_text(const TextSlot& slot, std::string_view text,
                                 const TextMeasure& measure,
                                 std::vector<std::shared_ptr<const std::string>>& cut_texts,
                                 double dx = 0, double dy = 0);

}  // namespace tebrio::pdf
