#pragma once
// One table turned into lines and texts, at the width of the flow area.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/drawing.h"
#include "pdf/text_fit.h"
#include "pdf/text_runs.h"

namespace tebrio::pdf {

// Throws std::invalid_argument when the table's widths or heights do not fit its shape.
void check_table(const Table& table);

// Splits a text into the runs it is drawn in, with their advances; false when the text is
// one run in the cell face, as most are.
using TextSplitter = std::function<bool(std::string_view text, std::vector<TextRun>& runs)>;

// Column widths are the percentages of `width`; rows keep their set heights or take their
// natural ones. Texts are neither wrapped nor clipped; a text that a shrink-to-fit rule
// reaches stays inside its room. `measure` gives the width of a text as `split` draws it;
// without `split` every text is drawn in `face`.
TableDrawing draw_table(const TablePtr& table, double width, const TextMeasure& measure,
                        FaceId face, const TextSplitter& split = {});

// `text` placed in `slot` as the table would have drawn it there, moved by (dx, dy), and
// appended to `texts`: one TextOp, or one per run where `split` splits it; nothing for an
// empty text. A text cut to fit its room and the runs are kept in `kept`, which the TextOps
// then point into.
void place_text(const TextSlot& slot, std::string_view text, const TextMeasure& measure,
                const TextSplitter& split, std::vector<std::shared_ptr<const std::string>>& kept,
                std::vector<TextOp>& texts, double dx = 0, double dy = 0);

}  // namespace tebrio::pdf
