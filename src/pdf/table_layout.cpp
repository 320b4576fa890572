/*
 * Turns a table into strokes, placed texts and open slots. draw_table checks the table, resolves
 * its style and builds two lists of edges, xs from the left and ys with the bottom at 0; grids,
 * texts and slots all take their places from these. place_text then fits, aligns and splits one
 * text inside a slot, and it needs nothing of the table, so a slot handed out in the drawing can
 * be filled through it as well. Heights grow upwards throughout.
 */
#include "pdf/table_layout.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "pdf/style.h"
#include "platform/translate.h"

namespace tebrio::pdf {
namespace {

int count_of(std::size_t size) {
    return static_cast<int>(size);
}

// The view points into the table's own string, and a column past the end of a short row reads as
// empty.
std::string_view cell_text(const Table& table, int col, int row) {
    const std::vector<std::string>& cells = table.rows[row];
    return col < count_of(cells.size()) ? std::string_view(cells[col]) : std::string_view();
}

// Row heights, set or natural, from the top row down.
std::vector<double> row_heights(const Table& table, const ResolvedStyle& style, int columns) {
    const int rows = count_of(table.rows.size());
    // Taken as they are: check_table has already matched their number to the rows.
    if (table.row_heights) {
        return *table.row_heights;
    }
    std::vector<double> heights(rows);
    for (int row = 0; row < rows; ++row) {
        // The texts that this row shows; a cell that a span hides shows nothing, and a span
        // counts in its top row only.
        double size = 0;
        bool any = false;
        for (int col = 0; col < columns; ++col) {
            const CellRange* span = style.span_at(col, row);
            if (span && (span->col0 != col || span->row0 != row)) {
                continue;
            }
            size = std::max(size, style.at(col, row).font_size);
            any = true;
        }
        // Each cell of this row is hidden, as in the second row of a span over the full width and
        // two rows. The hidden cells' largest font size then sets the height, which would
        // otherwise come from a size of 0.
        if (!any) {
            for (int col = 0; col < columns; ++col) {
                size = std::max(size, style.at(col, row).font_size);
            }
        }
        heights[row] = defaults::natural_row_height(size);
    }
    return heights;
}

// Only left and right keep the padding. A centred text of 40 between 0 and 100 starts at 30. Left
// does not use the advance at all, which place_text relies on.
double text_x(Align align, double left, double right, double advance) {
    switch (align) {
        case Align::Left:
            return left + defaults::kPaddingX;
        case Align::Right:
            return right - defaults::kPaddingX - advance;
        case Align::Center:
            break;
    }
    return (left + right - advance) / 2;
}

// A line takes kLineHeight * size, with its baseline kBaseline * size above its lower end. Each
// case places that line in the cell and returns the baseline, so a smaller size after fitting also
// moves the text.
double baseline_y(VAlign valign, double top, double bottom, double size) {
    using namespace defaults;
    switch (valign) {
        case VAlign::Top:
            return top - kPaddingY - (kLineHeight - kBaseline) * size;
        case VAlign::Bottom:
            return bottom + kPaddingY + kBaseline * size;
        case VAlign::Middle:
            break;
    }
    return (top + bottom) / 2 - (kLineHeight / 2 - kBaseline) * size;
}

// The width that a text may take from where its alignment puts it in the cell between
// `left` and `right` to the ends of its room; a centred text stays centred, so it may take
// twice the nearer distance.
double room_width(const FitRoom& room, Align align, double left, double right,
                  const std::vector<double>& xs) {
    const double start = xs[room.col0] + defaults::kPaddingX;
    // The right edge of a column is the left edge of the next. ResolvedStyle has clamped col1 to
    // the last column, so col1 + 1 still lies within xs.
    const double end = xs[room.col1 + 1] - room.right_inset - defaults::kPaddingX;
    switch (align) {
        case Align::Left:
            return end - (left + defaults::kPaddingX);
        case Align::Right:
            return right - defaults::kPaddingX - start;
        case Align::Center:
            break;
    }
    const double centre = (left + right) / 2;
    // With the centre at 50 and a room from 10 to 70, the nearer end is 20 away, so the text may
    // take 40, from 30 to 70.
    return 2 * std::min(centre - start, end - centre);
}

// True when the horizontal edge above `row` (or the vertical edge left of `col`) lies inside
// a span, where the joint cell has no edge.
bool inside_span_h(const ResolvedStyle& style, int row, int col) {
    // The first comparison is strict because the span's outer edges stay: a span over rows 1 and 2
    // hides the edge above row 2 but not those above rows 1 and 3.
    return std::any_of(style.spans().begin(), style.spans().end(), [&](const CellRange& s) {
        return s.row0 < row && row <= s.row1 && s.col0 <= col && col <= s.col1;
    });
}
bool inside_span_v(const ResolvedStyle& style, int col, int row) {
    return std::any_of(style.spans().begin(), style.spans().end(), [&](const CellRange& s) {
        return s.col0 < col && col <= s.col1 && s.row0 <= row && row <= s.row1;
    });
}

void draw_grid(const GridLines& grid, const ResolvedStyle& style, const std::vector<double>& xs,
               const std::vector<double>& ys, std::vector<LineOp>& lines) {
    const CellRange& r = grid.range;
    const auto line = [&](double x0, double y0, double x1, double y1) {
        lines.push_back({x0, y0, x1, y1, grid.width, grid.colour, LineCap::Square});
    };
    // Neighbouring edges on one line become one stroke.
    for (int row = r.row0; row <= r.row1 + 1; ++row) {
        int start = -1;
        // The loop goes one step past the last column, where nothing is drawn, so that a stroke
        // still open gets closed. In columns 0 to 3 with the edge hidden at column 1, the strokes
        // run from xs[0] to xs[1] and from xs[2] to xs[4].
        for (int col = r.col0; col <= r.col1 + 1; ++col) {
            const bool drawn = col <= r.col1 && !inside_span_h(style, row, col);
            if (drawn && start < 0) {
                start = col;
            } else if (!drawn && start >= 0) {
                line(xs[start], ys[row], xs[col], ys[row]);
                start = -1;
            }
        }
    }
    // The same for the vertical edges, with rows and columns swapped; here a stroke is broken
    // where a span joins the cells to its left and right.
    for (int col = r.col0; col <= r.col1 + 1; ++col) {
        int start = -1;
        for (int row = r.row0; row <= r.row1 + 1; ++row) {
            const bool drawn = row <= r.row1 && !inside_span_v(style, col, row);
            if (drawn && start < 0) {
                start = row;
            } else if (!drawn && start >= 0) {
                line(xs[col], ys[start], xs[col], ys[row]);
                start = -1;
            }
        }
    }
}

}  // namespace

void check_table(const Table& table) {
    for (const std::string& width : table.col_widths) {
        // Called only for its exception on a malformed width; the value is worked out again when
        // the edges are built.
        percent_of(width);
    }
    if (table.row_heights && table.row_heights->size() != table.rows.size()) {
        throw std::invalid_argument(format_translated(
            "a table of {} rows has {} row heights", table.rows.size(), table.row_heights->size()));
    }
}

TableDrawing draw_table(const TablePtr& table, double width, const TextMeasure& measure,
                        FaceId face, const TextSplitter& split) {
    // Has to come first: the code below reads one height for each row without checking bounds.
    check_table(*table);
    const int columns = count_of(table->col_widths.size());
    const int rows = count_of(table->rows.size());
    const ResolvedStyle style(table->style ? *table->style : Style{}, columns, rows);

    std::vector<double> xs(columns + 1, 0.0);
    for (int col = 0; col < columns; ++col) {
        // The percentages need not add up to 100: two columns of 48% in a width of 500 give edges
        // at 0, 240 and 480, and the drawing is 480 wide.
        xs[col + 1] = xs[col] + width * percent_of(table->col_widths[col]) / 100;
    }
    // Edges from the top down; the bottom edge is exactly 0.
    const std::vector<double> heights = row_heights(*table, style, columns);
    std::vector<double> ys(rows + 1, 0.0);
    // Added up from the bottom: heights of 20 and 30 give edges at 50, 30 and 0.
    for (int row = rows - 1; row >= 0; --row) {
        ys[row] = ys[row + 1] + heights[row];
    }

    TableDrawing drawing;
    drawing.source = table;
    drawing.width = xs[columns];
    drawing.height = ys[0];
    // Without columns the style holds no cells to look up, so the drawing keeps its height but
    // shows nothing.
    if (columns == 0) {
        return drawing;
    }
    for (const GridLines& grid : style.grids()) {
        draw_grid(grid, style, xs, ys, drawing.lines);
    }
    // The slot of a cell: its area (a span shows its top-left text, in that cell's style,
    // over the joint area) and its look.
    const auto slot_of = [&](int col, int row) {
        CellRange area{col, row, col, row};
        if (const CellRange* span = style.span_at(col, row)) {
            area = *span;
        }
        const CellStyle& cell = style.at(col, row);
        TextSlot slot{xs[area.col0],     xs[area.col1 + 1], ys[area.row0],
                      ys[area.row1 + 1], cell.font_size,    cell.align,
                      cell.valign,       std::nullopt,      face};
        if (cell.fit) {
            slot.room = room_width(*cell.fit, cell.align, slot.left, slot.right, xs);
        }
        return slot;
    };
    const std::vector<Cell>& slots = table->slots;
    // All slots are checked before any is used, since slot_of reads the edges and the cell styles
    // without checking bounds.
    for (const Cell& cell : slots) {
        if (cell.col < 0 || cell.col >= columns || cell.row < 0 || cell.row >= rows) {
            throw std::invalid_argument(format_translated(
                "the slot ({}, {}) lies outside a table of {} columns and {} rows", cell.col,
                cell.row, columns, rows));
        }
    }
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const std::string_view text = cell_text(*table, col, row);
            if (text.empty()) {
                continue;
            }
            const CellRange* span = style.span_at(col, row);
            // A text in a cell that a span covers is dropped, unless it is the span's top-left
            // cell.
            if (span && (span->col0 != col || span->row0 != row)) {
                continue;
            }
            // A slot cell's own text is left out even when it has one; only its place is reported
            // below.
            if (std::find(slots.begin(), slots.end(), Cell{col, row}) != slots.end()) {
                continue;
            }
            place_text(slot_of(col, row), text, measure, split, drawing.cut_texts, drawing.texts);
        }
    }
    for (const Cell& cell : slots) {
        // A slot in a covered cell gets the area of the whole span, but the style of the cell it
        // names.
        drawing.slots.push_back(slot_of(cell.col, cell.row));
    }
    return drawing;
}

// Appends to `texts` and never clears it, so many texts can share one list. `kept` owns the
// strings made here, which the added operations refer to, so it has to live as long as they do.
// `dx` and `dy` shift the slot's coordinates.
void place_text(const TextSlot& slot, std::string_view text, const TextMeasure& measure,
                const TextSplitter& split, std::vector<std::shared_ptr<const std::string>>& kept,
                std::vector<TextOp>& texts, double dx, double dy) {
    if (text.empty()) {
        return;
    }
    double size = slot.size;
    std::string_view shown = text;
    std::optional<double> measured;
    if (slot.room) {
        const FittedText fitted = fit_text(text, measure, *slot.room, size);
        size = fitted.size;
        measured = fitted.width;
        if (fitted.cut) {
            // The cut text belongs to `fitted`, which ends with this block, while `shown` is only
            // a view. Holding each string by pointer also keeps earlier views valid when `kept`
            // grows.
            kept.push_back(std::make_shared<const std::string>(*fitted.cut));
            shown = *kept.back();
        }
    }
    // Measuring is skipped where the width has no effect on the place, and the width found by
    // fitting is used again. Otherwise the text is measured at its final size.
    const double advance = slot.align == Align::Left || shown.empty() ? 0
                           : measured                                 ? *measured
                                                                      : measure(shown, size);
    double x = dx + text_x(slot.align, slot.left, slot.right, advance);
    const double y = dy + baseline_y(slot.valign, slot.top, slot.bottom, size);
    std::vector<TextRun> runs;
    // Without a splitter, or when it returns false, the text goes out below as one piece in the
    // slot's face.
    if (split && split(shown, runs)) {
        const std::size_t first = texts.size();
        for (const TextRun& run : runs) {
            kept.push_back(std::make_shared<const std::string>(run.text));
            texts.push_back({x, y, size, run.face, *kept.back(), run.shaped, nullptr, 0});
            // A run's advance is for 1 point: 2.5 at size 10 moves the next run 25 to the right.
            x += run.advance * size;
        }
        // What the glyphs read as, one after another, is not the text: extraction is told.
        const bool rewritten =
            has_right_to_left(shown) ||
            std::any_of(runs.begin(), runs.end(), [](const TextRun& run) { return run.shaped; });
        if (rewritten && texts.size() > first) {
            // Only the first run carries the text, with the number of runs it stands for: three
            // runs give 3 on the first and 0 on the others. Counting from `first` leaves out what
            // earlier calls added.
            texts[first].actual_text = std::make_shared<const std::string>(shown);
            texts[first].actual_runs = static_cast<std::uint32_t>(texts.size() - first);
        }
        return;
    }
    texts.push_back({x, y, size, slot.face, shown, nullptr, nullptr, 0});
}

}  // namespace tebrio::pdf
