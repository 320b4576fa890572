/*
 * Compares pages filled from a PageTemplate with the same tables laid out afresh by lay_out. One
 * helper builds two tables from five texts, another marks the cells of those texts as slots, and a
 * third brings both results to a comparable form. The first two depend on the same order of texts,
 * so a cell moved in one must be moved in the other. A filled page holds two placed tables: the
 * drawing that the fills share, and one with the texts of that fill.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "layout_fixture.h"
#include "pdf/page_template.h"

namespace tebrio::pdf {
namespace {

using testing::a4_context;
using testing::make_table;

// Two tables whose slot cells align left, centred and right, one under a shrink-to-fit
// rule, one in a span, and one fixed cell each.
std::vector<TablePtr> tables_with(const std::vector<std::string>& texts) {
    // Cells are given as column, then row, so {0, 1} is the start of the second row, where
    // texts[3] stands.
    const Style first = {align({1, 0}, {1, 0}, "CENTER"), align({2, 0}, {2, 0}, "RIGHT"),
                         valign({0, 0}, {-1, -1}, "TOP"), shrink_to_fit({0, 1}, {0, 1}, 0, 0),
                         grid({0, 0}, {-1, -1}, 0.5, kGrey)};
    // The span joins the first two columns. texts[4] stands in its first cell, and the empty
    // string fills the covered one.
    const Style second = {span({0, 0}, {1, 0}), align({0, 0}, {-1, -1}, "CENTER"),
                          font_size({0, 0}, {-1, -1}, 7)};
    return {make_table({{texts[0], texts[1], texts[2]}, {texts[3], "fixed", ""}},
                       {"30%", "30%", "40%"}, first, std::vector<double>{20, 15}),
            make_table({{texts[4], "", "fixed too"}}, {"25%", "25%", "50%"}, second)};
}

std::vector<TablePtr> with_slots(std::vector<TablePtr> tables) {
    // Listed in the order of the texts: four slots in the first table, one in the second. There
    // are entries for two tables, so no longer list may be passed in.
    const std::vector<std::vector<Cell>> slots = {{{0, 0}, {1, 0}, {2, 0}, {0, 1}}, {{0, 0}}};
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // A TablePtr points to a const table, so the slots are set on a copy, which then takes the
        // original's place in the list.
        auto table = std::make_shared<Table>(*tables[i]);
        table->slots = slots[i];
        tables[i] = table;
    }
    return tables;
}

std::vector<TextOp> sorted_texts(const Page& page) {
    std::vector<TextOp> texts;
    for (const PlacedTable& placed : page.tables) {
        // Taken by value: the shift to sheet coordinates must not reach the drawing, which other
        // pages may share.
        for (TextOp text : placed.drawing->texts) {
            text.x += placed.x;
            text.y += placed.y;
            texts.push_back(text);
        }
    }
    // The template splits fixed and slot texts between two drawings, so they come in another order
    // than in the flowing tables. Sorting by place removes that difference.
    std::sort(texts.begin(), texts.end(), [](const TextOp& a, const TextOp& b) {
        return std::tie(a.y, a.x, a.text) < std::tie(b.y, b.x, b.text);
    });
    return texts;
}

// Filled, the template gives each text exactly where and as the flowing tables with that
// text in the cell give it: the same place, size and face, and the same cut.
TEST(PageTemplate, FilledTextsStandWhereTheFlowingTablesPutThem) {
    const std::vector<std::vector<std::string>> cases = {
        {"a", "centred", "right", "short", "spanned"},
        {"", "", "", "", ""},
        {"left", "a much longer centred text", "r",
         "a text far too long for the thirty per cent of the width it may take up, so cut short",
         "x"},
    };
    // Built with the first case's texts but filled with all three, so a slot text left over from
    // building would show up, most plainly in the case of empty texts.
    const PageTemplate page_template(with_slots(tables_with(cases[0])), a4_context());
    EXPECT_EQ(page_template.slot_count(), 5u);
    for (const std::vector<std::string>& texts : cases) {
        SCOPED_TRACE(texts[1]);
        const std::vector<TablePtr> tables = tables_with(texts);
        const std::vector<Page> flowing = lay_out(Flow(tables.begin(), tables.end()), a4_context());
        ASSERT_EQ(flowing.size(), 1u);
        const Page filled = page_template.fill(texts);
        EXPECT_EQ(sorted_texts(filled), sorted_texts(flowing[0]));
        // The lines are the template's, drawn once for every page.
        std::size_t lines = 0;
        for (const PlacedTable& placed : flowing[0].tables) {
            lines += placed.drawing->lines.size();
        }
        ASSERT_EQ(filled.tables.size(), 2u);
        EXPECT_TRUE(filled.tables[0].repeated);
        EXPECT_EQ(filled.tables[0].drawing->lines.size(), lines);
        EXPECT_TRUE(filled.tables[1].drawing->lines.empty());
    }
    EXPECT_EQ(page_template.fill(cases[1]).tables[0].drawing,
              page_template.fill(cases[2]).tables[0].drawing);
}

TEST(PageTemplate, RefusesTablesOfMoreThanOnePageAndTheWrongNumberOfTexts) {
    const std::vector<std::string> texts = {"a", "b", "c", "d", "e"};
    std::vector<TablePtr> tall = with_slots(tables_with(texts));
    // 280 mm leaves 7 mm of the flow area, about 20 points, while the first table alone takes 20 +
    // 15 = 35. The tables therefore need a second page.
    tall.push_back(make_table({{"tall"}}, {"100%"}, {}, std::vector<double>{mm(280)}));
    EXPECT_THROW(PageTemplate(tall, a4_context()), std::invalid_argument);
    const PageTemplate page_template(with_slots(tables_with(texts)), a4_context());
    EXPECT_THROW(page_template.fill({"a"}), std::invalid_argument);
    auto outside = std::make_shared<Table>(*make_table({{"a"}}, {"100%"}));
    // Column 1 of a table whose only column is 0.
    outside->slots = {{1, 0}};
    EXPECT_THROW(PageTemplate({outside}, a4_context()), std::invalid_argument);
}

}  // namespace
}  // namespace tebrio::pdf
