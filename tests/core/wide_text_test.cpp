// UTF-8 to the system's wide text and back: the conversion every path, argument and message
// that crosses to Windows goes through.

#include "platform/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tebrio {
namespace {

TEST(WideText, EveryCharacterComesBackUnchanged) {
    for (const std::string text :
         {"", "demo.mdb", "C:\\Campionatos\\Natación 2026", "Campionato de España", "Ñoño ü ß",
          "日本語", "emoji \xF0\x9F\x8F\x8A end"}) {
        EXPECT_EQ(utf8_text(wide_text(text)), text);
    }
}

TEST(WideText, CharactersBeyondTheFirstPlaneAreSurrogatePairsWhereWideIsSixteenBits) {
    const std::wstring wide = wide_text("\xF0\x9F\x8F\x8A");
    if constexpr (sizeof(wchar_t) == 2) {
        ASSERT_EQ(wide.size(), 2u);
        EXPECT_EQ(static_cast<unsigned>(wide[0]), 0xD83Cu);
        EXPECT_EQ(static_cast<unsigned>(wide[1]), 0xDFCAu);
        // A half alone is no character.
        EXPECT_EQ(utf8_text(std::wstring(1, wide[0]) + L"x"), "\xEF\xBF\xBDx");
    } else {
        ASSERT_EQ(wide.size(), 1u);
        EXPECT_EQ(static_cast<unsigned>(wide[0]), 0x1F3CAu);
    }
}

TEST(WideText, BytesThatAreNoUtf8BecomeReplacementCharacters) {
    EXPECT_EQ(wide_text("a\xFF"
                        "b"),
              L"a\uFFFDb");
    EXPECT_EQ(wide_text("Natación in Latin-1: Nataci\xF3n"), L"Natación in Latin-1: Nataci\uFFFDn");
}

}  // namespace
}  // namespace tebrio
