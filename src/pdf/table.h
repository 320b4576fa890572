#pragma once
// The table model of the flowing PDF writer: rows of cell texts, column widths as
// percentages of the flow width, optional row heights in points, and ordered style rules
// over cell ranges (negative indexes count from the end; a later rule wins).

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tebrio::pdf {

struct Colour {
    double r = 0, g = 0, b = 0;  // 0..1
    bool operator==(const Colour&) const = default;
};
inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kLightGrey{0xD3 / 255.0, 0xD3 / 255.0, 0xD3 / 255.0};
inline constexpr Colour kGrey{0x80 / 255.0, 0x80 / 255.0, 0x80 / 255.0};

struct Cell {
    int col = 0;
    int row = 0;
    bool operator==(const Cell&) const = default;
};

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct FontSize {
    double points;
    bool operator==(const FontSize&) const = default;
};
struct HAlign {
    Align align;
    bool operator==(const HAlign&) const = default;
};
struct VertAlign {
    VAlign align;
    bool operator==(const VertAlign&) const = default;
};
struct Span {
    bool operator==(const Span&) const = default;
};
struct Grid {
    double width;
    Colour colour;
    bool operator==(const Grid&) const = default;
};

// The room a cell's one line of text may use: from the left edge of column `first_col` to
// the right edge of column `last_col` (negative numbers count from the end), less
// `right_inset` points at the right and the cell padding at both ends. A text that is
// wider than its room from where its alignment puts it is shrunk, and only cut where it
// would get too small (text_fit.h); one that fits is drawn as without the rule.
struct ShrinkToFit {
    int first_col = 0;
    int last_col = 0;
    double right_inset = 0;
    bool operator==(const ShrinkToFit&) const = default;
};

struct StyleRule {
    Cell from;
    Cell to;
    std::variant<FontSize, HAlign, VertAlign, Span, Grid, ShrinkToFit> effect;
    bool operator==(const StyleRule&) const = default;
};

// The rule forms as the card layout writes them ("FONTSIZE", "ALIGN", ...). An unknown
// keyword throws std::invalid_argument.
StyleRule font_size(Cell from, Cell to, double points);
StyleRule align(Cell from, Cell to, const std::string& keyword);   // "LEFT", "CENTER", "RIGHT"
StyleRule valign(Cell from, Cell to, const std::string& keyword);  // "TOP", "MIDDLE", "BOTTOM"
StyleRule span(Cell from, Cell to);
StyleRule grid(Cell from, Cell to, double width, Colour colour);
// Not one of the card layout's keywords: our own rule to keep texts inside their room.
StyleRule shrink_to_fit(Cell from, Cell to, int first_col, int last_col, double right_inset = 0);

using Style = std::vector<StyleRule>;

// Parses "48%" into 48; throws std::invalid_argument on anything else.
double percent_of(const std::string& width);

struct Table {
    std::vector<std::vector<std::string>> rows;      // a short row's missing cells are empty
    std::vector<std::string> col_widths;             // "48%", one per column
    std::optional<std::vector<double>> row_heights;  // points, one per row, or natural heights
    std::shared_ptr<const Style> style;  // shared between tables that use the same rules
    // Cells whose text changes from one use of the table to the next: the layout draws
    // nothing there but tells where and how a text goes (TableDrawing::slots, in this order).
    std::vector<Cell> slots{};
};

// Same cells, widths, heights and rules (the style compared by content): two such tables
// look the same wherever they are drawn.
bool same_content(const Table& a, const Table& b);

using TablePtr = std::shared_ptr<const Table>;

}  // namespace tebrio::pdf
