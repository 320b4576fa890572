#include <gtest/gtest.h>

#include <stdexcept>

#include "pdf/document.h"

namespace tebrio::pdf {
namespace {

const TablePtr& table_at(const Document& document, std::size_t i) {
    return std::get<TablePtr>(document.flow().at(i));
}

Table rows_of(std::vector<std::vector<std::string>> rows, Style style) {
    return {std::move(rows),
            {"50%", "50%"},
            std::nullopt,
            std::make_shared<const Style>(std::move(style))};
}

// Equal tables are kept once, so that the flow of twenty thousand cards stays small and the
// renderer draws each of them once.
TEST(DocumentFlow, KeepsTablesOfEqualContentOnce) {
    Document document({100, 100, 5, 5, 5, 5});
    const Style rules{font_size({0, 0}, {-1, -1}, 9)};
    document.add_table(rows_of({{"a", "b"}}, rules));
    document.add_table(rows_of({{"a", "b"}}, rules));  // its own copy of the same rules
    document.add_table(rows_of({{"a", "c"}}, rules));
    document.add_table(rows_of({{"a", "b"}}, {font_size({0, 0}, {-1, -1}, 10)}));
    document.add_page_break();
    const auto kept = std::make_shared<const Table>(rows_of({{"a", "b"}}, rules));
    document.add_table(kept);
    document.add_table(kept);

    ASSERT_EQ(document.flow().size(), 7u);
    EXPECT_EQ(table_at(document, 1), table_at(document, 0));
    EXPECT_NE(table_at(document, 2), table_at(document, 0));
    EXPECT_NE(table_at(document, 3), table_at(document, 0));
    EXPECT_TRUE(std::holds_alternative<PageBreak>(document.flow()[4]));
    EXPECT_EQ(table_at(document, 5), table_at(document, 0));
    EXPECT_EQ(table_at(document, 6), table_at(document, 0));
    // The rules too are shared between the tables that have the same ones.
    EXPECT_EQ(table_at(document, 2)->style, table_at(document, 0)->style);
}

TEST(DocumentFlow, RejectsATableWhoseShapeDoesNotFit) {
    Document document({100, 100, 5, 5, 5, 5});
    EXPECT_THROW(document.add_table(Table{{{"a"}}, {"half"}, std::nullopt, nullptr}),
                 std::invalid_argument);
    EXPECT_THROW(document.add_table(Table{{{"a"}}, {"100%"}, std::vector<double>{1, 2}, nullptr}),
                 std::invalid_argument);
    EXPECT_TRUE(document.flow().empty());
}

}  // namespace
}  // namespace tebrio::pdf
