/*
 * Checks lay_out, which turns a flow of tables and page breaks into pages of placed tables,
 * against positions worked out by hand. Tables are set one beneath the other from the top of the
 * flow area. A y is the table's bottom edge, counted up from the bottom of the sheet, so it falls
 * as tables are added. Page and table counts are asserted before the positions, because the later
 * lines index into the results.
 */
#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "pdf/flow_layout.h"

namespace tebrio::pdf {
namespace {

using testing::a4;
using testing::a4_context;
using testing::make_table;

// 297 mm of sheet less the top margin of 5 mm.
const double kTop = mm(292);  // the top of the flow area, from the bottom of the sheet
const double kLeft = mm(5);

// Gives a table with one row of one cell for each height. The rows are counted before the heights
// are moved away, so the two agree in number.
TablePtr rows_of(std::vector<double> heights) {
    std::vector<std::vector<std::string>> rows(heights.size(), std::vector<std::string>{"x"});
    return make_table(std::move(rows), {"100%"}, {}, std::move(heights));
}

TEST(FlowLayout, TablesStackFromTheTopWithoutGaps) {
    const TablePtr natural = make_table({{"a"}, {"b"}}, {"100%"});
    const TablePtr set = rows_of({mm(7), mm(5)});
    const std::vector<Page> pages = lay_out({natural, set, natural}, a4_context());
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<PlacedTable>& tables = pages[0].tables;
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_DOUBLE_EQ(tables[0].x, kLeft);
    // Two rows without set heights take 18 points each, hence 36. The set rows below add 7 + 5 =
    // 12 mm.
    EXPECT_DOUBLE_EQ(tables[0].y, kTop - 36);
    EXPECT_DOUBLE_EQ(tables[1].y, kTop - 36 - mm(12));
    EXPECT_DOUBLE_EQ(tables[2].y, kTop - 36 - mm(12) - 36);
    EXPECT_DOUBLE_EQ(tables[2].drawing->width, mm(200));
}

TEST(FlowLayout, PageBreaksStartNewPages) {
    const TablePtr t = rows_of({mm(10)});
    struct Case {
        const char* what;
        Flow flow;
        std::vector<std::size_t> tables_per_page;
    };
    const Case cases[] = {
        {"empty flow: one blank page", {}, {0}},
        {"a break between two tables", {t, PageBreak{}, t}, {1, 1}},
        {"a break at the end adds no page", {t, PageBreak{}}, {1}},
        {"two breaks leave a blank page between", {t, PageBreak{}, PageBreak{}, t}, {1, 0, 1}},
        {"a break first ends the first page empty", {PageBreak{}, t}, {0, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<Page> pages = lay_out(c.flow, a4_context());
        ASSERT_EQ(pages.size(), c.tables_per_page.size()) << c.what;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            ASSERT_EQ(pages[i].tables.size(), c.tables_per_page[i]) << c.what << ", page " << i;
            // A blank page has no first table to look at. On the others the stacking must start
            // again from the top.
            if (!pages[i].tables.empty()) {
                EXPECT_DOUBLE_EQ(pages[i].tables[0].y, kTop - mm(10)) << c.what;
            }
        }
    }
}

TEST(FlowLayout, ATableThatDoesNotFitStartsTheNextPage) {
    const TablePtr tenth = rows_of({mm(28.7)});  // ten of them fill the flow area exactly
    Flow flow(11, tenth);
    const std::vector<Page> pages = lay_out(flow, a4_context());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].tables.size(), 10u);
    // Ten heights summed as doubles may miss 287 mm by a rounding error. The tenth table must fit
    // all the same, and its place is compared with a tolerance.
    EXPECT_NEAR(pages[0].tables[9].y, mm(5), 1e-9);
    ASSERT_EQ(pages[1].tables.size(), 1u);
    EXPECT_DOUBLE_EQ(pages[1].tables[0].y, kTop - mm(28.7));
}

TEST(FlowLayout, ATableTallerThanAPageStandsOnAPageOfItsOwn) {
    const TablePtr small = rows_of({mm(10)});
    // 300 mm against a flow area of 287 mm. The table is not split, though each of its rows would
    // fit a page, so its bottom edge lands at 292 - 300 = -8 mm, below the sheet.
    const TablePtr tall = rows_of({mm(200), mm(100)});
    const std::vector<Page> pages = lay_out({small, tall, small}, a4_context());
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(pages[1].tables.size(), 1u);
    EXPECT_NEAR(pages[1].tables[0].y, kTop - mm(300), 1e-9);
    EXPECT_DOUBLE_EQ(pages[2].tables[0].y, kTop - mm(10));
}

TEST(FlowLayout, ATableInsertedSeveralTimesIsDrawnOnce) {
    const TablePtr shared = rows_of({mm(10)});
    // Equal in content to the shared table but a separate object: repeats are told by the pointer,
    // so this one does not count as repeated.
    const TablePtr alone = rows_of({mm(10)});
    const std::vector<Page> pages =
        lay_out({shared, alone, shared, PageBreak{}, shared}, a4_context());
    ASSERT_EQ(pages.size(), 2u);
    const PlacedTable& first = pages[0].tables[0];
    EXPECT_TRUE(first.repeated);
    EXPECT_FALSE(pages[0].tables[1].repeated);
    EXPECT_EQ(pages[0].tables[2].drawing, first.drawing);
    EXPECT_EQ(pages[1].tables[0].drawing, first.drawing);
    EXPECT_DOUBLE_EQ(pages[0].tables[2].y, kTop - mm(30));
}

// The card sheet: two pair blocks of 121 mm of set rows and two natural rows of 10 pt
// each, with the 15 mm spacer between them. All of it fits on one sheet, and the sheet's
// middle line, where it is cut, runs through the spacer.
TEST(FlowLayout, TheWritersDefaultsLetACardSheetFit) {
    const Style ten{font_size({0, 0}, {-1, -1}, 10)};
    const TablePtr end_times =
        make_table({{"END TIME DEFINITIVE", "Arrival"}, {}}, {"50%", "50%"}, ten);
    const TablePtr set_rows = rows_of({mm(7), mm(5), mm(7), mm(5), mm(6), mm(72)});
    const TablePtr signatures = rows_of({mm(6), mm(8), mm(5)});
    const TablePtr spacer = make_table({{" "}}, {"100%"}, {}, std::vector<double>{mm(15)});
    const Flow block{set_rows, end_times, signatures};
    Flow flow = block;
    flow.push_back(spacer);
    flow.insert(flow.end(), block.begin(), block.end());

    const std::vector<Page> pages = lay_out(flow, a4_context());
    ASSERT_EQ(pages.size(), 1u);
    const double natural_row = pages[0].tables[1].drawing->height / 2;
    // Call a natural row n mm. The four of them share 287 - 2 * 121 - 15 = 30 mm, so n may be at
    // most 7.5. The spacer's lower edge is at 292 - 121 - 2n - 15 = 156 - 2n, which is below the
    // middle at 148.5 only when n is above 3.75.
    EXPECT_GE(natural_row, mm(3.75));
    EXPECT_LE(natural_row, mm(7.5));
    const PlacedTable& gap = pages[0].tables[3];
    const double middle = a4().height / 2;
    EXPECT_LT(gap.y, middle);
    EXPECT_GT(gap.y + gap.drawing->height, middle);
    EXPECT_GE(pages[0].tables.back().y, mm(5));
}

}  // namespace
}  // namespace tebrio::pdf
