// The PNG bytes that the core hands out: their header, their pixels, and that they are the
// files the drawings in assets/ produced.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "images/png_facts.h"
#include "specific_classes/korva_ico.h"
#include "specific_classes/korva_logo.h"

namespace tebrio::test {
namespace {

// Both pictures are square, so one size serves for width and height. The interlace value is the
// one in the PNG header: 0 for none, 1 for Adam7.
struct ImageCase {
    const char* name;
    std::string (*data)();
    std::uint32_t size;
    int interlace;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; otherwise it would show
// the raw bytes of the struct.
void PrintTo(const ImageCase& item, std::ostream* out) {
    *out << item.name;
}

// Each name is also the file name under assets/ and the suffix of the test's name, so it may hold
// only letters, digits and underscores.
const ImageCase kImages[] = {
    {"korva_ico", korva_ico::getData, 48, 0},
    {"korva_logo", korva_logo::getData, 700, 1},
};

class EmbeddedPng : public testing::TestWithParam<ImageCase> {};

TEST_P(EmbeddedPng, HeaderIsEightBitRgbaOfTheRightSizeAndInterlace) {
    const ImageCase& image = GetParam();
    const PngHeader header = read_header(image.data());
    EXPECT_EQ(header.width, image.size);
    EXPECT_EQ(header.height, image.size);
    EXPECT_EQ(header.bit_depth, 8);
    EXPECT_EQ(header.colour_type, 6);  // RGBA
    EXPECT_EQ(header.interlace, image.interlace);
}

TEST_P(EmbeddedPng, DecodesCompletely) {
    const Pixels pixels = decode_rgba(GetParam().data());
    EXPECT_EQ(pixels.width, GetParam().size);
    // One element per pixel, not per byte: 48 * 48 = 2304 for the icon.
    EXPECT_EQ(pixels.rgba.size(), std::size_t{GetParam().size} * GetParam().size);
}

// The .inc files and the PNGs beside the drawings come from one run of
// tools/make-images.sh; a drawing changed without regenerating both shows here.
TEST_P(EmbeddedPng, MatchesTheCommittedAsset) {
    const char* const source_dir = std::getenv("TEBRIO_SOURCE_DIR");
    // Must stop the test here, since a path cannot be built from a null pointer. A run without the
    // variable fails; it is not skipped.
    ASSERT_NE(source_dir, nullptr);
    const std::filesystem::path path =
        std::filesystem::path(source_dir) / "assets" / (std::string(GetParam().name) + ".png");
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::string asset{std::istreambuf_iterator<char>(file), {}};
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files on a mismatch.
    EXPECT_TRUE(asset == GetParam().data()) << path << " differs from the embedded text";
}

INSTANTIATE_TEST_SUITE_P(Images, EmbeddedPng, testing::ValuesIn(kImages),
                         [](const testing::TestParamInfo<ImageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(KorvaIco, EveryPixelIsOpaque) {
    const Pixels pixels = decode_rgba(korva_ico::getData());
    const auto see_through = std::count_if(pixels.rgba.begin(), pixels.rgba.end(),
                                           [](const Rgba& p) { return p.a != 255; });
    EXPECT_EQ(see_through, 0);
}

TEST(KorvaLogo, FullyTransparentPixelsAreWhite) {
    const Pixels pixels = decode_rgba(korva_logo::getData());
    std::size_t transparent = 0;
    std::size_t not_white = 0;
    // Colour under zero alpha is invisible in normal use, but it shows in a reader that drops the
    // alpha channel, where white is what must appear.
    for (const Rgba& p : pixels.rgba) {
        if (p.a == 0) {
            ++transparent;
            not_white += (p.r != 255 || p.g != 255 || p.b != 255) ? 1 : 0;
        }
    }
    EXPECT_EQ(not_white, 0u);
    // A logo on a transparent background, not a filled square: most of it is background.
    EXPECT_GT(transparent, pixels.rgba.size() / 2);
}

TEST(KorvaLogo, BackgroundIsTransparentAndThePictureIsDrawn) {
    const Pixels pixels = decode_rgba(korva_logo::getData());
    const std::uint32_t last = pixels.width - 1;
    // The corners run from 0 to 699; the last column also serves as the last row because the logo
    // is square.
    for (const auto& [x, y] : {std::pair{0u, 0u}, {last, 0u}, {0u, last}, {last, last}}) {
        EXPECT_EQ(pixels.at(x, y).a, 0) << "corner " << x << "," << y;
    }
    const auto opaque = std::count_if(pixels.rgba.begin(), pixels.rgba.end(),
                                      [](const Rgba& p) { return p.a == 255; });
    // At least a twentieth of the picture, more than 24500 pixels, must be fully opaque, so an
    // empty picture cannot pass.
    EXPECT_GT(opaque, 700 * 700 / 20);
}

}  // namespace
}  // namespace tebrio::test
