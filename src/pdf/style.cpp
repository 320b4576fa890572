/*
 * Turns a table's ordered rules into one look per cell plus lists of spans and grid lines. The
 * constructor does all the work: it resolves each rule's corners against the table's size, skips a
 * rule that covers no cell, and applies the rest in order, so a later rule overwrites the same
 * property of an earlier one. After that the object only answers lookups.
 */
#include "pdf/style.h"

#include <algorithm>
#include <type_traits>

namespace tebrio::pdf {
namespace {

// In five columns -1 gives 4, but -9 gives -4 and 7 stays 7, so callers still have to clamp the
// result.
int from_end(int index, int count) {
    return index < 0 ? index + count : index;
}

}  // namespace

std::optional<CellRange> resolve_range(Cell from, Cell to, int columns, int rows) {
    if (columns <= 0 || rows <= 0) {
        return std::nullopt;
    }
    // The part of the range that lies inside the table: -9 in five columns means "from the
    // first", a range wholly past the last column holds nothing.
    const CellRange range{std::max(from_end(from.col, columns), 0),
                          std::max(from_end(from.row, rows), 0),
                          std::min(from_end(to.col, columns), columns - 1),
                          std::min(from_end(to.row, rows), rows - 1)};
    // Corners given the wrong way round, such as columns 3 to 1, also end here: they are not
    // swapped.
    if (range.col0 > range.col1 || range.row0 > range.row1) {
        return std::nullopt;
    }
    return range;
}

ResolvedStyle::ResolvedStyle(const Style& style, int columns, int rows)
    : columns_(columns),
      cells_(static_cast<std::size_t>(std::max(columns, 0) * std::max(rows, 0))) {
    for (const StyleRule& rule : style) {
        const std::optional<CellRange> range = resolve_range(rule.from, rule.to, columns, rows);
        if (!range) {
            continue;
        }
        const auto each_cell = [&](auto&& change) {
            for (int row = range->row0; row <= range->row1; ++row) {
                for (int col = range->col0; col <= range->col1; ++col) {
                    change(cells_[row * columns_ + col]);
                }
            }
        };
        std::visit(
            [&](const auto& effect) {
                using Effect = std::decay_t<decltype(effect)>;
                if constexpr (std::is_same_v<Effect, FontSize>) {
                    each_cell([&](CellStyle& cell) { cell.font_size = effect.points; });
                } else if constexpr (std::is_same_v<Effect, HAlign>) {
                    each_cell([&](CellStyle& cell) { cell.align = effect.align; });
                } else if constexpr (std::is_same_v<Effect, VertAlign>) {
                    each_cell([&](CellStyle& cell) { cell.valign = effect.align; });
                } else if constexpr (std::is_same_v<Effect, Span>) {
                    // One shared cell is enough to drop the whole earlier span. A span of a single
                    // cell is not stored, so it only undoes the spans that held that cell.
                    std::erase_if(spans_, [&](const CellRange& s) { return s.overlaps(*range); });
                    if (range->col0 != range->col1 || range->row0 != range->row1) {
                        spans_.push_back(*range);
                    }
                } else if constexpr (std::is_same_v<Effect, Grid>) {
                    // Grids add up instead of replacing each other, and they keep the order of
                    // their rules.
                    grids_.push_back({*range, effect.width, effect.colour});
                } else {
                    static_assert(std::is_same_v<Effect, ShrinkToFit>);
                    // Columns past the table's edge count as its edge.
                    const int col0 =
                        std::clamp(from_end(effect.first_col, columns), 0, columns - 1);
                    // The lower bound is col0, so the room never ends left of where it starts:
                    // columns 3 to 1 become 3 to 3.
                    const int col1 =
                        std::clamp(from_end(effect.last_col, columns), col0, columns - 1);
                    each_cell([&](CellStyle& cell) {
                        cell.fit = FitRoom{col0, col1, effect.right_inset};
                    });
                }
            },
            rule.effect);
    }
}

const CellRange* ResolvedStyle::span_at(int col, int row) const {
    for (const CellRange& span : spans_) {
        if (span.contains(col, row)) {
            return &span;
        }
    }
    return nullptr;
}

}  // namespace tebrio::pdf
