#pragma once
// Style resolution: the ordered rules of a table turned into what each cell looks like.

#include <optional>
#include <vector>

#include "pdf/defaults.h"
#include "pdf/table.h"

namespace tebrio::pdf {

// The room of a shrink-to-fit cell, its columns resolved.
struct FitRoom {
    int col0 = 0, col1 = 0;
    double right_inset = 0;
    bool operator==(const FitRoom&) const = default;
};

struct CellStyle {
    double font_size = defaults::kFontSize;
    Align align = defaults::kAlign;
    VAlign valign = defaults::kVAlign;
    std::optional<FitRoom> fit;
    bool operator==(const CellStyle&) const = default;
};

// Inclusive column and row bounds, already inside the table.
struct CellRange {
    int col0 = 0, row0 = 0, col1 = 0, row1 = 0;
    bool contains(int col, int row) const {
        return col >= col0 && col <= col1 && row >= row0 && row <= row1;
    }
    bool overlaps(const CellRange& o) const {
        return col0 <= o.col1 && o.col0 <= col1 && row0 <= o.row1 && o.row0 <= row1;
    }
    bool operator==(const CellRange&) const = default;
};

struct GridLines {
    CellRange range;
    double width = 0;
    Colour colour;
    bool operator==(const GridLines&) const = default;
};

// The range of two corners in a table of `columns` x `rows`: negative indexes count from
// the end; only the part inside the table counts, and a range that holds no cell is nothing.
std::optional<CellRange> resolve_range(Cell from, Cell to, int columns, int rows);

class ResolvedStyle {
  public:
    ResolvedStyle(const Style& style, int columns, int rows);

    const CellStyle& at(int col, int row) const { return cells_[row * columns_ + col]; }
    // The span that holds the cell, if any. A span that overlaps an earlier one replaces
    // it (the later rule wins), so spans never overlap.
    const CellRange* span_at(int col, int row) const;
    const std::vector<CellRange>& spans() const { return spans_; }
    const std::vector<GridLines>& grids() const { return grids_; }

  private:
    int columns_;
    std::vector<CellStyle> cells_;  // row by row
    std::vector<CellRange> spans_;
    std::vector<GridLines> grids_;
};

}  // namespace tebrio::pdf
