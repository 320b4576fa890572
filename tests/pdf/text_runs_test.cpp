// Texts split into runs by face, right-to-left stretches in the order they are seen in.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tebrio::pdf
