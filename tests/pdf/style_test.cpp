/*
 * Checks how style rules become the look of single cells. resolve_range first turns a rule's
 * corners, which may count from the end, into an inclusive range inside the table. ResolvedStyle
 * then applies the rules in their order, so that a later one overrides an earlier one for the
 * attribute it sets, and keeps spans and grids as lists of resolved ranges.
 */
#include <gtest/gtest.h>

#include "pdf/style.h"

namespace tebrio::pdf {
namespace {

TEST(ResolveRange, CountsNegativeIndexesFromTheEnd) {
    struct Case {
        Cell from, to;
        CellRange expected;
    };
    // In a table of 7 columns and 14 rows, -1 means column 6 or row 13. Column -3 gives 7 - 3 = 4.
    // Column -9 gives -2, which is raised to 0, and column 20 is lowered to 6.
    const Case cases[] = {
        {{0, 0}, {-1, -1}, {0, 0, 6, 13}},
        {{4, 1}, {-1, 10}, {4, 1, 6, 10}},  // the right card's split boxes
        {{-3, -2}, {-2, -1}, {4, 12, 5, 13}},
        {{-9, 0}, {1, 0}, {0, 0, 1, 0}},  // before the first column: from the first
        {{5, 0}, {20, 0}, {5, 0, 6, 0}},  // past the last column: up to the last
    };
    for (const Case& c : cases) {
        const auto range = resolve_range(c.from, c.to, 7, 14);
        ASSERT_TRUE(range) << c.from.col << "," << c.from.row;
        EXPECT_EQ(*range, c.expected) << c.from.col << "," << c.from.row;
    }
}

// Reversed corners are not swapped, and a start past the last column is not pulled back into the
// table, unlike an end that lies too far. A table without columns has no cell to give.
TEST(ResolveRange, IsNothingWhenItHoldsNoCell) {
    EXPECT_FALSE(resolve_range({3, 0}, {1, 0}, 7, 14));
    EXPECT_FALSE(resolve_range({7, 0}, {9, 0}, 7, 14));
    EXPECT_FALSE(resolve_range({0, 0}, {-1, -1}, 0, 3));
}

TEST(ResolvedStyle, CellsNoRuleReachesKeepTheWritersDefaults) {
    const ResolvedStyle style(Style{font_size({1, 1}, {1, 1}, 7)}, 2, 2);
    EXPECT_EQ(style.at(0, 0), (CellStyle{10, Align::Left, VAlign::Bottom, std::nullopt}));
    EXPECT_EQ(style.at(1, 1), (CellStyle{7, Align::Left, VAlign::Bottom, std::nullopt}));
}

TEST(ResolvedStyle, ALaterFontSizeWinsOverItsRange) {
    const Style rules{font_size({0, 0}, {-1, -1}, 10), font_size({0, 1}, {-1, 10}, 9)};
    const ResolvedStyle style(rules, 7, 14);
    for (int row = 0; row < 14; ++row) {
        for (int col = 0; col < 7; ++col) {
            // Both ends of the range count: rows 1 to 10 take size 9, while row 0 and rows 11 to
            // 13 keep 10 from the first rule.
            EXPECT_EQ(style.at(col, row).font_size, row >= 1 && row <= 10 ? 9 : 10)
                << col << "," << row;
        }
    }
}

TEST(ResolvedStyle, ALaterAlignWinsCellByCell) {
    // Cell (1, 0) is reached by all three rules and ends up right-aligned. The rest of row 0 stops
    // at the second rule, and the rows below keep the first.
    const Style rules{align({0, 0}, {-1, -1}, "CENTER"), align({0, 0}, {-1, 0}, "LEFT"),
                      align({1, 0}, {1, 0}, "RIGHT")};
    const ResolvedStyle style(rules, 5, 3);
    EXPECT_EQ(style.at(0, 0).align, Align::Left);
    EXPECT_EQ(style.at(1, 0).align, Align::Right);
    EXPECT_EQ(style.at(2, 0).align, Align::Left);
    EXPECT_EQ(style.at(4, 0).align, Align::Left);
    for (int row = 1; row < 3; ++row) {
        for (int col = 0; col < 5; ++col) {
            EXPECT_EQ(style.at(col, row).align, Align::Center) << col << "," << row;
        }
    }
}

TEST(ResolvedStyle, AttributesOfDifferentRulesCombine) {
    // The rules cover the same cells but set different attributes, so none of them may reset what
    // another has set.
    const Style rules{font_size({0, 0}, {-1, -1}, 9), align({0, 0}, {-1, -1}, "CENTER"),
                      valign({0, 0}, {-1, -1}, "TOP")};
    const ResolvedStyle style(rules, 2, 1);
    EXPECT_EQ(style.at(1, 0), (CellStyle{9, Align::Center, VAlign::Top, std::nullopt}));
}

TEST(ResolvedStyle, SpansAndGridsKeepTheirResolvedRanges) {
    const Style rules{span({0, 0}, {2, 0}), span({4, 0}, {-1, 0}),
                      grid({4, 1}, {-1, 10}, 0.5, kLightGrey)};
    const ResolvedStyle style(rules, 7, 14);
    ASSERT_EQ(style.spans().size(), 2u);
    EXPECT_EQ(style.spans()[1], (CellRange{4, 0, 6, 0}));
    // span_at points into the style's own list, so the address is compared. Column 3 lies between
    // the two spans, and row 1 is in the grid but in no span.
    EXPECT_EQ(style.span_at(5, 0), &style.spans()[1]);
    EXPECT_EQ(style.span_at(3, 0), nullptr);
    EXPECT_EQ(style.span_at(5, 1), nullptr);
    ASSERT_EQ(style.grids().size(), 1u);
    EXPECT_EQ(style.grids()[0], (GridLines{{4, 1, 6, 10}, 0.5, kLightGrey}));
}

TEST(ResolvedStyle, ALaterSpanReplacesAnOverlappingOne) {
    // The first two spans share column 1. The earlier one is dropped whole rather than trimmed,
    // which leaves cell (0, 0) in no span.
    const Style rules{span({0, 0}, {1, 0}), span({1, 0}, {2, 0}), span({0, 1}, {0, 1})};
    const ResolvedStyle style(rules, 3, 2);
    ASSERT_EQ(style.spans().size(), 1u);  // a span of one cell changes nothing
    EXPECT_EQ(style.spans()[0], (CellRange{1, 0, 2, 0}));
    EXPECT_EQ(style.span_at(0, 0), nullptr);
}

}  // namespace
}  // namespace tebrio::pdf
