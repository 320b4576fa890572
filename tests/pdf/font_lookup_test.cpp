// The system's fonts, as the project's scripts install them: a TrueType face for every
// script a swimmer's name may be written in.

#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/font_lookup.h"

namespace tebrio::pdf {
namespace {

TEST(FontLookup, FindsATrueTypeFaceForEachScript) {
    const std::unique_ptr<FontLookup> lookup = system_font_lookup();
    for (const char32_t c : {U'\u0627', U'\u05D0', U'\u4E2D', U'\u0915', U'\u03B1', U'\u0416'}) {
        const std::optional<FontLocation> found = lookup->covering(c);
        ASSERT_TRUE(found) << std::hex << static_cast<unsigned>(c);
        EXPECT_TRUE(std::filesystem::is_regular_file(found->path)) << found->path;
        const std::string extension = std::filesystem::path(found->path).extension().string();
        EXPECT_TRUE(extension == ".ttf" || extension == ".ttc") << found->path;
    }
}

TEST(FontLookup, FindsNothingForACharacterNoFontHas) {
    EXPECT_FALSE(system_font_lookup()->covering(U'\U0010FFFD'));
}

}  // namespace
}  // namespace tebrio::pdf
