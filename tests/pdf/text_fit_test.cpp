// Shrink to fit: the pure decision for one text, and the rule in the table layout.

#include <gtest/gtest.h>

#include <cmath>

#include "layout_fixture.h"
#include "pdf/table_layout.h"
#include "pdf/text_fit.h"

namespace tebrio::pdf {
namespace {

using testing::half_em_per_byte;
using testing::make_table;

// With half an em per byte, a text of n bytes at size s is n * s / 2 points wide.
struct FitCase {
    const char* name;
    std::string text;
    double room;
    double size;
    double expected_size;
    std::optional<std::string> expected_cut;
};

class FitText : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitText, TakesTheLargestSizeThatFitsThenCuts) {
    const FitCase& c = GetParam();
    const FittedText fitted = fit_text(c.text, half_em_per_byte, c.room, c.size);
    EXPECT_DOUBLE_EQ(fitted.size, c.expected_size);
    EXPECT_EQ(fitted.cut, c.expected_cut);
    const std::string_view drawn = fitted.cut ? std::string_view(*fitted.cut) : c.text;
    EXPECT_LE(half_em_per_byte(drawn, fitted.size), std::max(c.room, 0.0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitText,
    ::testing::Values(
        FitCase{"FitsExactly", "abcd", 20, 10, 10, std::nullopt},
        FitCase{"FitsWithRoomToSpare", "ab", 100, 9, 9, std::nullopt},
        // 20 bytes at 10 pt are 100 pt; 80 pt of room take 8 pt.
        FitCase{"ShrinksInProportion", std::string(20, 'x'), 80, 10, 8, std::nullopt},
        // 7.96 pt would fit: the size goes down to the tenth below.
        FitCase{"ShrinksToTheTenthBelow", std::string(20, 'x'), 79.6, 10, 7.9, std::nullopt},
        FitCase{"ShrinksToTheSmallestSizeExactly", std::string(20, 'x'), 50, 10, 5, std::nullopt},
        // Below 5 pt: at 5 pt each byte is 2.5 pt and "…" (3 bytes) 7.5 pt; 30 pt hold
        // 9 bytes and the ellipsis, and the blank before it goes.
        FitCase{"CutsWithAnEllipsisBelowTheSmallestSize", "abcdefgh jklmnop", 30, 10, 5,
                "abcdefgh\u2026"},
        FitCase{"CutsAfterWholeCharacters", "\u00e1\u00e9\u00ed\u00f3\u00fa\u00f1\u00e1\u00e9", 20,
                10, 5, "\u00e1\u00e9\u2026"},
        // "e" + combining acute (3 bytes) must stay together: "ae" alone would fit.
        FitCase{"KeepsACombiningMarkWithItsLetter", "ae\u0301bcdefghijk", 12.5, 10, 5, "a\u2026"},
        FitCase{"LeavesOnlyTheEllipsisWhenNoCharacterFits", "abcdefgh", 8, 10, 5, "\u2026"},
        FitCase{"LeavesNothingWhereEvenTheEllipsisDoesNotFit", "abcdefgh", 5, 10, 5, ""},
        FitCase{"LeavesNothingInNoRoom", "abc", -4, 10, 5, ""}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(FitText, AMeasureThatIsNotProportionalIsCheckedAtTheSizeItGives) {
    // Advances rounded up to whole points at each size, as a hinted font might give.
    const TextMeasure rounded = [](std::string_view text, double size) {
        return std::ceil(0.5 * size) * static_cast<double>(text.size());
    };
    const FittedText fitted = fit_text("abcdefghij", rounded, 60, 12);
    EXPECT_LE(rounded("abcdefghij", fitted.size), 60);
    EXPECT_GT(rounded("abcdefghij", fitted.size + 0.1), 60 - 1e-9);
    EXPECT_FALSE(fitted.cut);
}

// A card-like table: two cards of 48 % around a 4 % gutter, 200 mm wide.
const double kWidth = mm(200);
const double kCard = 0.48 * kWidth;
const double kPad = 3;

TableDrawing draw(std::vector<std::vector<std::string>> rows, Style style) {
    return draw_table(make_table(std::move(rows), {"48%", "4%", "48%"}, std::move(style),
                                 std::vector<double>{20}),
                      kWidth, half_em_per_byte, 0);
}

TEST(ShrinkToFitRule, ATextThatFitsIsDrawnExactlyAsWithoutTheRule) {
    for (const char* alignment : {"LEFT", "CENTER", "RIGHT"}) {
        const Style plain{font_size({0, 0}, {-1, -1}, 10), align({0, 0}, {-1, -1}, alignment),
                          valign({0, 0}, {-1, -1}, "TOP")};
        Style fitted = plain;
        fitted.push_back(shrink_to_fit({0, 0}, {0, 0}, 0, 0, 40));
        fitted.push_back(shrink_to_fit({2, 0}, {2, 0}, -1, -1));
        const std::vector<std::vector<std::string>> rows{{"Campionato", "", "Galego"}};
        const TableDrawing expected = draw(rows, plain);
        const TableDrawing actual = draw(rows, fitted);
        EXPECT_EQ(actual.texts, expected.texts) << alignment;
        EXPECT_TRUE(actual.cut_texts.empty());
    }
}

TEST(ShrinkToFitRule, ALeftTextStopsBeforeTheInsetOfItsRoom) {
    // 80 bytes at 10 pt are 400 pt; the room is the card less 60 pt and both paddings.
    const std::string text(80, 'x');
    const TableDrawing drawing = draw({{text, "", text}}, {font_size({0, 0}, {-1, -1}, 10),
                                                           shrink_to_fit({0, 0}, {0, 0}, 0, 0, 60),
                                                           shrink_to_fit({2, 0}, {2, 0}, 2, 2)});
    ASSERT_EQ(drawing.texts.size(), 2u);
    const TextOp& left = drawing.texts[0];
    EXPECT_DOUBLE_EQ(left.x, kPad);
    EXPECT_DOUBLE_EQ(left.size, std::floor((kCard - 60 - 2 * kPad) / 40 * 10) / 10);
    EXPECT_LE(left.x + half_em_per_byte(left.text, left.size), kCard - 60 - kPad);
    const TextOp& right = drawing.texts[1];
    EXPECT_DOUBLE_EQ(right.x, 0.52 * kWidth + kPad);
    EXPECT_LE(right.x + half_em_per_byte(right.text, right.size), kWidth - kPad);
    // Bottom-aligned by default: the smaller text keeps its baseline above the padding.
    EXPECT_DOUBLE_EQ(left.y, kPad + 0.25 * left.size);
}

TEST(ShrinkToFitRule, ACentredTextStaysCentredInItsSpan) {
    const std::string text(120, 'x');
    const TableDrawing drawing =
        draw({{text}}, {span({0, 0}, {-1, 0}), align({0, 0}, {-1, 0}, "CENTER"),
                        shrink_to_fit({0, 0}, {0, 0}, 0, 2)});
    ASSERT_EQ(drawing.texts.size(), 1u);
    const TextOp& op = drawing.texts[0];
    const double advance = half_em_per_byte(op.text, op.size);
    EXPECT_NEAR(op.x + advance / 2, kWidth / 2, 1e-9);
    EXPECT_GE(op.x, kPad);
    EXPECT_LT(op.size, 10);
}

TEST(ShrinkToFitRule, ACentredTextInARoomOffCentreTakesTwiceTheNearerDistance) {
    // Centred in the whole table, but its room ends 100 pt before the right edge.
    const std::string text(200, 'x');
    const TableDrawing drawing =
        draw({{text}}, {span({0, 0}, {-1, 0}), align({0, 0}, {-1, 0}, "CENTER"),
                        shrink_to_fit({0, 0}, {0, 0}, 0, 2, 100)});
    ASSERT_EQ(drawing.texts.size(), 1u);
    const TextOp& op = drawing.texts[0];
    EXPECT_LE(op.x + half_em_per_byte(op.text, op.size), kWidth - 100 - kPad + 1e-9);
    EXPECT_NEAR(op.x + half_em_per_byte(op.text, op.size) / 2, kWidth / 2, 1e-9);
}

TEST(ShrinkToFitRule, ARightTextStartsNoFurtherLeftThanItsRoom) {
    const std::string text(100, 'x');
    const TableDrawing drawing = draw(
        {{"", "", text}}, {align({0, 0}, {-1, -1}, "RIGHT"), shrink_to_fit({2, 0}, {2, 0}, 2, 2)});
    ASSERT_EQ(drawing.texts.size(), 1u);
    EXPECT_GE(drawing.texts[0].x, 0.52 * kWidth + kPad - 1e-9);
    EXPECT_NEAR(drawing.texts[0].x + half_em_per_byte(drawing.texts[0].text, drawing.texts[0].size),
                kWidth - kPad, 1e-9);
}

TEST(ShrinkToFitRule, ACutTextIsKeptByTheDrawing) {
    const std::string text(400, 'x');
    TableDrawing drawing = draw({{text}}, {shrink_to_fit({0, 0}, {0, 0}, 0, 0)});
    ASSERT_EQ(drawing.texts.size(), 1u);
    EXPECT_EQ(drawing.texts[0].size, 5);
    ASSERT_EQ(drawing.cut_texts.size(), 1u);
    EXPECT_EQ(drawing.texts[0].text.data(), drawing.cut_texts[0]->data());
    EXPECT_TRUE(drawing.texts[0].text.ends_with("\u2026"));
    // A copy of the drawing still points at living texts.
    const TableDrawing copy = drawing;
    drawing = TableDrawing{};
    EXPECT_TRUE(copy.texts[0].text.ends_with("\u2026"));
}

}  // namespace
}  // namespace tebrio::pdf
