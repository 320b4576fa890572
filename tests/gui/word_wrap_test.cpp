#include <gtest/gtest.h>

#include "classes/wxp/word_wrap.h"
#include "platform/utf8.h"

namespace tebrio {
namespace {

// Ten pixels a character, so widths are easy to read off the cases.
int ten_per_character(std::string_view text) {
    return static_cast<int>(utf8_length(text)) * 10;
}

struct WrapCase {
    const char* text;
    int width;
    LongWords long_words;
    const char* expected;
};

class WordWrapTest : public testing::TestWithParam<WrapCase> {};

TEST_P(WordWrapTest, BreaksAtSpacesToFitTheWidth) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(word_wrap(c.text, c.width, ten_per_character, c.long_words), c.expected);
}

constexpr LongWords keep = LongWords::keep;
constexpr LongWords cut = LongWords::break_at_width;

INSTANTIATE_TEST_SUITE_P(
    Texts, WordWrapTest,
    testing::Values(WrapCase{"", 50, keep, ""}, WrapCase{"short", 50, keep, "short"},
                    // a line exactly as wide as the width fits
                    WrapCase{"aa bb", 50, keep, "aa bb"},
                    WrapCase{"aa bb cc", 50, keep, "aa bb\ncc"},
                    WrapCase{"one two three four", 90, keep, "one two\nthree\nfour"},
                    // breaks already in the text stay, empty lines included
                    WrapCase{"aa bb\n\ncc dd", 50, keep, "aa bb\n\ncc dd"},
                    WrapCase{"first para\n\nsecond", 50, keep, "first\npara\n\nsecond"},
                    // a word wider than the width: whole on its own line, or cut at the width
                    WrapCase{"a abcdefgh b", 50, keep, "a\nabcdefgh\nb"},
                    WrapCase{"a abcdefgh b", 50, cut, "a\nabcde\nfgh b"},
                    WrapCase{"abcdefghijkl", 50, cut, "abcde\nfghij\nkl"},
                    WrapCase{"abcdefghijkl", 50, keep, "abcdefghijkl"},
                    // widths count characters, so a cut never splits one
                    WrapCase{"ñññññññ", 30, cut, "ñññ\nñññ\nñ"},
                    // a single character wider than the width still makes progress
                    WrapCase{"abc", 5, cut, "a\nb\nc"}));

}  // namespace
}  // namespace tebrio
