// The one UTF-8 reader that the database reader, the PDF writer and the fit rule share: what
// it takes as a character and how it steps over bytes that are none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"

namespace tebrio {
namespace {

struct ReadCase {
    const char* name;
    std::string bytes;
    std::u32string characters;  // as read, a malformed byte as U+FFFD
    bool valid;
};

class Utf8Reading : public testing::TestWithParam<ReadCase> {};

TEST_P(Utf8Reading, ReadsCharactersAndStepsOverMalformedBytes) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(utf8_decode(c.bytes), c.characters);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Reading,
    testing::Values(
        ReadCase{"ascii", "Ana", U"Ana", true},
        ReadCase{"two_three_four_bytes", "\xC3\xB1\xE2\x82\xAC\xF0\x9F\x8F\x8A", U"ñ€🏊", true},
        ReadCase{"limits", "\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\u0080\uFFFF\U0010FFFF", true},
        ReadCase{"stray_continuation", "a\x80z", U"a\uFFFDz", false},
        ReadCase{"overlong_slash", "\xC0\xAF", U"\uFFFD\uFFFD", false},
        ReadCase{"overlong_three_bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", false},
        ReadCase{"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},
        ReadCase{"past_u10ffff", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        ReadCase{"lead_f5", "\xF5x", U"\uFFFDx", false},
        // A sequence cut by the end of the text, or by a byte that starts the next one.
        ReadCase{"cut_at_end", "x\xE2\x82", U"x\uFFFD\uFFFD", false},
        ReadCase{"cut_by_next",
                 "\xE2\x82"
                 "A",
                 U"\uFFFD\uFFFDA", false}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(Utf16, EncodesAstralCharactersAsSurrogatePairs) {
    EXPECT_EQ(utf16_encode(U"a\u00F1\U0001F3CA\U0010FFFF"),
              (std::u16string{u'a', u'\u00F1', 0xD83C, 0xDFCA, 0xDBFF, 0xDFFF}));
}

}  // namespace
}  // namespace tebrio
