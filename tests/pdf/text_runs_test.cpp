// Texts split into runs by face, right-to-left stretches in the order they are seen in.

#include <gtest/gtest.h>

#include <ostream>

#include "layout_fixture.h"
#include "pdf/table_layout.h"
#include "pdf/text_runs.h"

namespace tebrio::pdf {
namespace {

// Face 1 for Hebrew and Arabic letters, face 2 for Han characters, face 0 for the rest.
FaceId by_script(char32_t c) {
    if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0x0600 && c <= 0x06FF)) {
        return 1;
    }
    return c >= 0x4E00 && c <= 0x9FFF ? 2 : 0;
}

TextRun plain(FaceId face, std::string seen) {
    return {face, std::move(seen), 0, std::nullopt, nullptr};
}

// A run that HarfBuzz sets, from its text in reading order.
TextRun to_shape(FaceId face, std::string seen, std::string reading, bool right_to_left) {
    return {face, std::move(seen), 0, ShapingInput{std::move(reading), right_to_left}, nullptr};
}

}  // namespace

// Failures show the runs as text.
void PrintTo(const TextRun& run, std::ostream* out) {
    *out << "{" << run.face << ", \"" << run.text << "\"";
    if (run.shaping) {
        *out << ", shaped from \"" << run.shaping->text << "\""
             << (run.shaping->right_to_left ? " right to left" : " left to right");
    }
    *out << "}";
}

namespace {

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
        RunCase{"LatinIsOneRun", "L001 Núñez, Iria (2008)", {plain(0, "L001 Núñez, Iria (2008)")}},
        RunCase{"EmptyHasNoRun", "", {}},
        RunCase{"HanTakesItsFace",
                "C7 王小明 (2009)",
                {plain(0, "C7 "), to_shape(2, "王小明", "王小明", false), plain(0, " (2009)")}},
        // שרה לוי read from the right; the bracketed year belongs to the right-to-left
        // stretch and stands at its left end, its brackets mirrored back into shape. Each
        // Hebrew word is set from its own reading order.
        RunCase{"HebrewIsReversedWithItsBracketedYear",
                "L001 \u05e9\u05e8\u05d4 \u05dc\u05d5\u05d9 (2008)",
                {plain(0, "L001 (2008) "),
                 to_shape(1, "\u05d9\u05d5\u05dc", "\u05dc\u05d5\u05d9", true), plain(0, " "),
                 to_shape(1, "\u05d4\u05e8\u05e9", "\u05e9\u05e8\u05d4", true)}},
        // A combining mark (shadda, U+0651) stays after its base and in its face, even
        // reversed; shaping gets it back after its base in reading order.
        RunCase{"ArabicMarksStayWithTheirBase",
                "\u0645\u062d\u0645\u0651\u062f",
                {to_shape(1, "\u062f\u0645\u0651\u062d\u0645", "\u0645\u062d\u0645\u0651\u062f",
                          true)}},
        // Arabic-Indic digits after the letters read left to right inside the name: one face,
        // two pieces, each shaped in its own direction.
        RunCase{"DigitsInsideArabicAreAPieceOfTheirOwn",
                "\u0639\u0645\u0631\u0662\u0660",
                {to_shape(1, "\u0662\u0660", "\u0662\u0660", false),
                 to_shape(1, "\u0631\u0645\u0639", "\u0639\u0645\u0631", true)}},
        // Devanagari reads left to right; its vowel sign (U+093F) stays where it is written,
        // for shaping to move.
        RunCase{"DevanagariIsShapedInItsOwnOrder",
                "\u092a\u094d\u0930\u093f\u092f\u093e",
                {to_shape(0, "\u092a\u094d\u0930\u093f\u092f\u093e",
                          "\u092a\u094d\u0930\u093f\u092f\u093e", false)}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(VisualRuns, OnlyScriptsBeyondLatinGreekAndCyrillicNeedShaping) {
    for (const char32_t c : std::u32string(U"aZ\u00f1\u0301\u03b1\u0416 -(7,\u2026")) {
        EXPECT_FALSE(needs_shaping(c)) << static_cast<unsigned>(c);
    }
    for (const char32_t c : std::u32string(U"\u05e9\u0645\u092a\u093f\u738b\u0e01")) {
        EXPECT_TRUE(needs_shaping(c)) << static_cast<unsigned>(c);
    }
}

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
        runs = {{0, "ab", 1.0, std::nullopt, nullptr}, {1, "\u738b", 1.0, std::nullopt, nullptr}};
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
