/*
 * Checks the table model without laying anything out: reading column widths as whole percentages,
 * building style rules from keywords, and comparing two tables by content. Malformed widths and
 * unknown keywords must throw std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "pdf/table.h"

namespace tebrio::pdf {
namespace {

TEST(PercentOf, ReadsWholePercentages) {
    EXPECT_EQ(percent_of("48%"), 48);
    EXPECT_EQ(percent_of("4%"), 4);
    EXPECT_EQ(percent_of("100%"), 100);
    EXPECT_EQ(percent_of("0%"), 0);
}

TEST(PercentOf, RejectsEverythingElse) {
    // Only digits followed by a single percent sign pass; blanks, signs, decimals and other units
    // do not.
    for (const char* width :
         {"", "%", "48", "48 %", " 48%", "4.5%", "-4%", "48%%", "abc%", "48pt"}) {
        EXPECT_THROW(percent_of(width), std::invalid_argument) << '"' << width << '"';
    }
}

TEST(RuleHelpers, TakeTheKeywordsOfTheCardLayout) {
    // std::get throws if the effect holds another alternative, so these lines check the kind of
    // rule as well as its value.
    EXPECT_EQ(std::get<HAlign>(align({0, 0}, {-1, -1}, "CENTER").effect).align, Align::Center);
    EXPECT_EQ(std::get<HAlign>(align({0, 0}, {-1, -1}, "RIGHT").effect).align, Align::Right);
    EXPECT_EQ(std::get<VertAlign>(valign({0, 0}, {-1, -1}, "MIDDLE").effect).align, VAlign::Middle);
    EXPECT_EQ(std::get<VertAlign>(valign({0, 0}, {-1, -1}, "TOP").effect).align, VAlign::Top);
    const StyleRule lines = grid({4, 1}, {-1, 10}, 0.5, kLightGrey);
    EXPECT_EQ(lines.from, (Cell{4, 1}));
    // The -1 stays as written, because a rule alone does not know how many columns its table has.
    EXPECT_EQ(lines.to, (Cell{-1, 10}));
    EXPECT_EQ(std::get<Grid>(lines.effect), (Grid{0.5, kLightGrey}));
    EXPECT_THROW(align({0, 0}, {0, 0}, "centre"), std::invalid_argument);
    // CENTER is a horizontal keyword only; the vertical one is MIDDLE.
    EXPECT_THROW(valign({0, 0}, {0, 0}, "CENTER"), std::invalid_argument);
}

TEST(SameContent, ComparesStylesByTheirRules) {
    // The first two styles are separate objects with equal rules, so comparing pointers would
    // wrongly tell their tables apart.
    const auto style_a = std::make_shared<const Style>(Style{font_size({0, 0}, {-1, -1}, 10)});
    const auto style_b = std::make_shared<const Style>(Style{font_size({0, 0}, {-1, -1}, 10)});
    const auto style_c = std::make_shared<const Style>(Style{font_size({0, 0}, {-1, -1}, 9)});
    const Table a{{{"x"}}, {"100%"}, std::nullopt, style_a};
    EXPECT_TRUE(same_content(a, Table{{{"x"}}, {"100%"}, std::nullopt, style_b}));
    EXPECT_FALSE(same_content(a, Table{{{"x"}}, {"100%"}, std::nullopt, style_c}));
    EXPECT_FALSE(same_content(a, Table{{{"y"}}, {"100%"}, std::nullopt, style_a}));
    // A set row height differs from none at all, even with the same cells and style.
    EXPECT_FALSE(same_content(a, Table{{{"x"}}, {"100%"}, std::vector<double>{5}, style_a}));
    // No rules at all, however written.
    EXPECT_TRUE(
        same_content(Table{{{"x"}}, {"100%"}, std::nullopt, nullptr},
                     Table{{{"x"}}, {"100%"}, std::nullopt, std::make_shared<const Style>()}));
}

}  // namespace
}  // namespace tebrio::pdf
