/*
 * Lays out small tables and checks the resulting drawing: its total height, the lines of its
 * grids, and the position, size and content of its texts. A test builds a table from rows, column
 * percentages, style rules and optional row heights, then passes it through a shared helper that
 * fixes the flow width and a text measure of half an em per byte. With that measure, expected
 * positions can be worked out by hand. Coordinates are in points with y rising from the table's
 * bottom edge, and cells are written as column, then row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "layout_fixture.h"
#include "pdf/table_layout.h"

namespace tebrio::pdf {
namespace {

using testing::half_em_per_byte;
using testing::make_table;

// In points, since mm() converts; that is why millimetre heights and plain point offsets can be
// added in the expectations below.
const double kWidth = mm(200);

TableDrawing draw(const TablePtr& table) {
    return draw_table(table, kWidth, half_em_per_byte, 0);
}

// Width and colour match the grid rules used in these tests, so a rule with other values needs its
// own expected lines.
LineOp grid_line(double x0, double y0, double x1, double y1) {
    return {x0, y0, x1, y1, 0.5, kLightGrey, LineCap::Square};
}

// The order in which lines are drawn does not matter here, so both lists are sorted by their
// coordinates first. The direction of a line does matter: one from top to bottom does not match
// the same line written from bottom to top.
void expect_same_lines(std::vector<LineOp> actual, std::vector<LineOp> expected) {
    const auto order = [](const LineOp& a, const LineOp& b) {
        return std::tie(a.x0, a.y0, a.x1, a.y1) < std::tie(b.x0, b.y0, b.x1, b.y1);
    };
    std::sort(actual.begin(), actual.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    // Leaves this helper before the loop could index past the end of the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x0, expected[i].x0, 1e-9) << i;
        EXPECT_NEAR(actual[i].y0, expected[i].y0, 1e-9) << i;
        EXPECT_NEAR(actual[i].x1, expected[i].x1, 1e-9) << i;
        EXPECT_NEAR(actual[i].y1, expected[i].y1, 1e-9) << i;
        EXPECT_EQ(actual[i].width, expected[i].width) << i;
        EXPECT_EQ(actual[i].colour, expected[i].colour) << i;
    }
}

TEST(TableLayout, ColumnsArePercentagesOfTheFlowWidth) {
    const TableDrawing drawing =
        draw(make_table({{"", "", "", "", ""}}, {"15%", "33%", "4%", "15%", "33%"},
                        {grid({0, 0}, {-1, -1}, 0.5, kLightGrey)}, std::vector<double>{20}));
    EXPECT_DOUBLE_EQ(drawing.width, kWidth);
    EXPECT_DOUBLE_EQ(drawing.height, 20);
    std::vector<LineOp> expected{grid_line(0, 20, kWidth, 20), grid_line(0, 0, kWidth, 0)};
    // Running sums of the column widths: 15, 15 + 33 = 48, 48 + 4 = 52, 52 + 15 = 67, and 67 + 33
    // = 100 %.
    for (const double x : {0.0, 0.15, 0.48, 0.52, 0.67, 1.0}) {
        expected.push_back(grid_line(x * kWidth, 20, x * kWidth, 0));
    }
    expect_same_lines(drawing.lines, expected);
}

TEST(TableLayout, RowsKeepTheirSetHeights) {
    const TableDrawing drawing = draw(
        make_table({{"a", "b"}, {"c"}}, {"50%", "50%"}, {}, std::vector<double>{mm(5), mm(7)}));
    EXPECT_DOUBLE_EQ(drawing.height, mm(12));
    // Bottom-aligned by default: the upper row's baseline stands 3 + 2.5 pt above its bottom.
    ASSERT_EQ(drawing.texts.size(), 3u);
    // Text 0 is "a" in the upper row, which stands on the 7 mm of the lower one. Text 2 is "c",
    // whose row starts at y = 0.
    EXPECT_DOUBLE_EQ(drawing.texts[0].y, mm(7) + 5.5);
    EXPECT_DOUBLE_EQ(drawing.texts[2].y, 5.5);
}

TEST(TableLayout, NaturalRowsAreAsTallAsTheirLargestText) {
    struct Case {
        const char* what;
        Style style;
        double expected;  // of the first row
    };
    // A natural row is 6 pt of padding plus 1.2 times its largest font size: 6 + 12 = 18 at the
    // default 10 pt, 20.4 at 12 pt and 30 at 20 pt.
    const Case cases[] = {
        {"default 10 pt", {}, 18},
        {"9 and 12 pt in one row",
         {font_size({0, 0}, {0, 0}, 9), font_size({1, 0}, {1, 0}, 12)},
         6 + 1.2 * 12},
        {"an empty cell counts with its size", {font_size({1, 0}, {1, 0}, 20)}, 6 + 1.2 * 20},
        {"a text hidden by a span counts for nothing",
         {font_size({1, 0}, {1, 0}, 20), span({0, 0}, {1, 0})},
         18},
    };
    for (const Case& c : cases) {
        const TableDrawing drawing =
            draw(make_table({{"a", ""}, {"c", "d"}}, {"50%", "50%"}, c.style));
        // The rules touch row 0 only, so the second row adds its default 18 pt in each case.
        EXPECT_DOUBLE_EQ(drawing.height, c.expected + 18) << c.what;
    }
}

TEST(TableLayout, TextsStandWhereTheirAlignmentPutsThem) {
    // One cell of the full width and 30 pt; the text "abcd" is 20 pt wide at 10 pt.
    struct Case {
        const char* what;
        Style style;
        double x, y;
    };
    // A 10 pt line is 12 pt high with its baseline 2.5 pt above its bottom. From the top the
    // baseline is therefore 9.5 pt down, giving 30 - 3 - 9.5 = 17.5; in the middle it is 6 - 2.5 =
    // 3.5 pt below the centre, giving 11.5.
    const Case cases[] = {
        {"no rule: left, bottom", {}, 3, 3 + 2.5},
        {"LEFT TOP",
         {align({0, 0}, {0, 0}, "LEFT"), valign({0, 0}, {0, 0}, "TOP")},
         3,
         30 - 3 - 9.5},
        {"RIGHT MIDDLE",
         {align({0, 0}, {0, 0}, "RIGHT"), valign({0, 0}, {0, 0}, "MIDDLE")},
         kWidth - 3 - 20,
         15 - 3.5},
        {"CENTER", {align({0, 0}, {0, 0}, "CENTER")}, (kWidth - 20) / 2, 5.5},
        {"CENTER at 9 pt",
         {align({0, 0}, {0, 0}, "CENTER"), font_size({0, 0}, {0, 0}, 9)},
         (kWidth - 18) / 2,
         3 + 2.25},
    };
    for (const Case& c : cases) {
        const TableDrawing drawing =
            draw(make_table({{"abcd"}}, {"100%"}, c.style, std::vector<double>{30}));
        ASSERT_EQ(drawing.texts.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(drawing.texts[0].x, c.x) << c.what;
        EXPECT_DOUBLE_EQ(drawing.texts[0].y, c.y) << c.what;
        EXPECT_EQ(drawing.texts[0].text, "abcd") << c.what;
    }
}

TEST(TableLayout, ASpanCentresTheTopLeftTextAcrossItsColumns) {
    const TableDrawing drawing = draw(make_table(
        {{"a", "b"}, {"", ""}, {"date", "hidden"}}, {"50%", "50%"},
        {font_size({0, 0}, {-1, -1}, 9), align({0, 0}, {-1, -1}, "CENTER"), span({0, 2}, {1, 2})},
        std::vector<double>{mm(6), mm(8), mm(5)}));
    const auto date = std::find_if(drawing.texts.begin(), drawing.texts.end(),
                                   [](const TextOp& t) { return t.text == "date"; });
    // Must stop the test here, as the lines below dereference the iterator.
    ASSERT_NE(date, drawing.texts.end());
    // Four bytes at 9 pt are 18 pt wide, centred over both columns and not just the first.
    EXPECT_DOUBLE_EQ(date->x, (kWidth - 18) / 2);
    EXPECT_DOUBLE_EQ(date->size, 9);
    EXPECT_EQ(std::count_if(drawing.texts.begin(), drawing.texts.end(),
                            [](const TextOp& t) { return t.text == "hidden"; }),
              0);
}

TEST(TableLayout, AGridDrawsTheEdgesOfCellsAShortRowLacks) {
    const TableDrawing drawing =
        draw(make_table({{"a"}, {"b", "c", "d"}}, {"25%", "25%", "50%"},
                        {grid({0, 0}, {-1, -1}, 0.5, kLightGrey)}, std::vector<double>{10, 10}));
    const double w = kWidth;
    // Row 0 has only one cell, yet the verticals at a quarter and a half run the full 20 pt. Edges
    // of adjoining rows come out as one line.
    expect_same_lines(drawing.lines,
                      {grid_line(0, 20, w, 20), grid_line(0, 10, w, 10), grid_line(0, 0, w, 0),
                       grid_line(0, 20, 0, 0), grid_line(w / 4, 20, w / 4, 0),
                       grid_line(w / 2, 20, w / 2, 0), grid_line(w, 20, w, 0)});
}

TEST(TableLayout, AGridCoversOnlyItsRangeAndLeavesTheInsideOfASpanOpen) {
    // Four columns of 25 %, three rows of 10 pt; lines over columns 1 to 2 of rows 0 to 1,
    // whose top row is one spanned cell.
    const TableDrawing drawing =
        draw(make_table({{}, {}, {}}, {"25%", "25%", "25%", "25%"},
                        {span({1, 0}, {2, 0}), grid({1, 0}, {2, 1}, 0.5, kLightGrey)},
                        std::vector<double>{10, 10, 10}));
    const double q = kWidth / 4;
    // The line at 2q starts at 20, not 30, because the span covers the top row. Nothing lies below
    // y = 10, where row 2 is outside the range.
    expect_same_lines(drawing.lines,
                      {grid_line(q, 30, 3 * q, 30), grid_line(q, 20, 3 * q, 20),
                       grid_line(q, 10, 3 * q, 10), grid_line(q, 30, q, 10),
                       grid_line(2 * q, 20, 2 * q, 10), grid_line(3 * q, 30, 3 * q, 10)});
}

TEST(TableLayout, ALongTextRunsOnOverTheEmptyCellBesideIt) {
    const TableDrawing drawing =
        draw(make_table({{"100 m freestyle (Final)", ""}}, {"15%", "85%"}));
    ASSERT_EQ(drawing.texts.size(), 1u);
    EXPECT_EQ(drawing.texts[0].text, "100 m freestyle (Final)");
    EXPECT_DOUBLE_EQ(drawing.texts[0].x, 3);
    // Makes sure the text really overruns its column: 23 bytes at 10 pt are 115 pt, while 15 % of
    // 200 mm is about 85 pt.
    EXPECT_GT(3 + half_em_per_byte(drawing.texts[0].text, 10), 0.15 * kWidth);
}

TEST(TableLayout, CellsPastTheLastColumnAreNotDrawn) {
    const TableDrawing drawing = draw(make_table({{"a", "b", "c"}}, {"50%", "50%"}));
    ASSERT_EQ(drawing.texts.size(), 2u);
    EXPECT_EQ(drawing.texts[1].text, "b");
}

TEST(TableLayout, RejectsWidthsAndHeightsThatDoNotFit) {
    // The percent sign is required.
    EXPECT_THROW(draw(make_table({{"a"}}, {"100"})), std::invalid_argument);
    // Two rows with a single height: the counts must agree.
    EXPECT_THROW(draw(make_table({{"a"}, {"b"}}, {"100%"}, {}, std::vector<double>{5})),
                 std::invalid_argument);
}

}  // namespace
}  // namespace tebrio::pdf
