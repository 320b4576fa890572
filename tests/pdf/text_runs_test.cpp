// Texts split into runs by face, right-to-left stretches in the order they are seen in.

#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "platform/pdf/table_layout.h"
#include "platform/pdf/text_runs.h"

namespace tebrio::pdf {
namespace {

// Face 1 for Hebrew and Arabic letters, face 2 for Han characters, face 0 for the rest.
FaceId by_script(char32_t c) {
    if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0x0600 && c <= 0x06FF)) {
        return 1;
    }
    return c >= 0x4E00 && c <= 0x9FFF ? 2 : 0;
}

struct RunCase {
    const char* name;
    std::string text;
    std::vector<TextRun> expected;
};

class VisualRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(VisualRuns, SplitByFaceInVisualOrder) {
    const RunCase& c = GetParam();
    EXPECT_EQ(visual_runs(c.text, by_script), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisualRuns,
    ::testing::Values(
        RunCase{"LatinIsOneRun", "L001 Núñez, Iria (2008)", {{0, "L001 Núñez, Iria (2008)"}}},
        RunCase{"EmptyHasNoRun", "", {}},
        RunCase{"HanTakesItsFace", "C7 王小明 (2009)", {{0, "C7 "}, {2, "王小明"}, {0, " (2009)"}}},
        // שרה לוי read from the right; the bracketed year belongs to the right-to-left
        // stretch and stands at its left end, its brackets mirrored back into shape.
        RunCase{
            "HebrewIsReversedWithItsBracketedYear",
            "L001 \u05e9\u05e8\u05d4 \u05dc\u05d5\u05d9 (2008)",
            {{0, "L001 (2008) "}, {1, "\u05d9\u05d5\u05dc"}, {0, " "}, {1, "\u05d4\u05e8\u05e9"}}},
        // A combining mark (shadda, U+0651) stays after its base and in its face, even
        // reversed.
        RunCase{"ArabicMarksStayWithTheirBase",
                "\u0645\u062d\u0645\u0651\u062f",
                {{1, "\u062f\u0645\u0651\u062d\u0645"}}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(VisualRuns, OnlyRightToLeftTextsAreReordered) {
    EXPECT_FALSE(has_right_to_left("Ελένη Παπαδοπούλου 王小明 देवनागरी"));
    EXPECT_TRUE(has_right_to_left("L001 \u05e9\u05e8\u05d4"));
    EXPECT_TRUE(has_right_to_left("\u0645\u062d\u0645\u062f"));
}

TEST(VisualRuns, ATableDrawsEachRunInItsFaceOneAfterTheOther) {
    // Every byte half an em wide in face 0, a whole em in face 1.
    const TextSplitter split = [](std::string_view text, std::vector<TextRun>& runs) {
        if (text != "ab\u738b") {
            return false;
        }
        runs = {{0, "ab", 1.0}, {1, "\u738b", 1.0}};
        return true;
    };
    const TextMeasure measure = [](std::string_view text, double size) {
        return text == "ab\u738b" ? 2.0 * size : testing::half_em_per_byte(text, size);
    };
    const TableDrawing drawing = draw_table(
        testing::make_table({{"ab\u738b", "cd"}}, {"50%", "50%"},
                            {font_size({0, 0}, {-1, -1}, 10), align({0, 0}, {-1, -1}, "CENTER")},
                            std::vector<double>{20}),
        100, measure, 0, split);
    ASSERT_EQ(drawing.texts.size(), 3u);
    // Centred by its whole width (20 pt) in the first 50 pt: from 15 pt on.
    EXPECT_EQ(drawing.texts[0].text, "ab");
    EXPECT_EQ(drawing.texts[0].face, 0);
    EXPECT_DOUBLE_EQ(drawing.texts[0].x, 15);
    EXPECT_EQ(drawing.texts[1].text, "\u738b");
    EXPECT_EQ(drawing.texts[1].face, 1);
    EXPECT_DOUBLE_EQ(drawing.texts[1].x, 25);
    EXPECT_EQ(drawing.texts[2].text, "cd");
    EXPECT_EQ(drawing.texts[2].face, 0);
}

}  // namespace
}  // namespace tebrio::pdf
