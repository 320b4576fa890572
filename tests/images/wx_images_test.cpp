// The embedded pictures as wxImage, wxBitmap and wxIcon. wxBitmap and wxIcon need GTK, so
// this runs with a display (xvfb-run).

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "modules/main/korva_images.h"

namespace tebrio::test {
namespace {

struct ImageCase {
    const char* name;
    wxImage (*image)();
    wxBitmap (*bitmap)();
    wxIcon (*icon)();
    int size;
    // wx's PNG loader drops an alpha channel in which every pixel is opaque.
    bool keeps_alpha;
};

void PrintTo(const ImageCase& item, std::ostream* out) {
    *out << item.name;
}

const ImageCase kImages[] = {
    {"korva_ico", korva_ico::getImage, korva_ico::getBitmap, korva_ico::getIcon, 48, false},
    {"korva_logo", korva_logo::getImage, korva_logo::getBitmap, korva_logo::getIcon, 700, true},
};

class WxImages : public testing::TestWithParam<ImageCase> {
  protected:
    // Each case starts as the main window would: with no image handler registered.
    void SetUp() override { wxImage::CleanUpHandlers(); }
};

TEST_P(WxImages, ImageDecodesWithAlphaWithoutHandlersRegisteredBefore) {
    const wxImage image = GetParam().image();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), GetParam().size);
    EXPECT_EQ(image.GetHeight(), GetParam().size);
    EXPECT_EQ(image.HasAlpha(), GetParam().keeps_alpha);
}

TEST_P(WxImages, BitmapAndIconHaveTheImageSize) {
    const wxBitmap bitmap = GetParam().bitmap();
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), GetParam().size);
    EXPECT_EQ(bitmap.GetHeight(), GetParam().size);

    const wxIcon icon = GetParam().icon();
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), GetParam().size);
    EXPECT_EQ(icon.GetHeight(), GetParam().size);
}

TEST_P(WxImages, EachCallGivesAnImageOfItsOwn) {
    wxImage first = GetParam().image();
    const unsigned char red_before = GetParam().image().GetRed(0, 0);
    first.SetRGB(0, 0, static_cast<unsigned char>(red_before ^ 0xff), 0, 0);
    EXPECT_EQ(GetParam().image().GetRed(0, 0), red_before);
}

INSTANTIATE_TEST_SUITE_P(Images, WxImages, testing::ValuesIn(kImages),
                         [](const testing::TestParamInfo<ImageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(KorvaIconImage, EveryPixelIsOpaque) {
    const wxImage image = korva_ico::getImage();
    ASSERT_TRUE(image.IsOk());
    if (!image.HasAlpha()) {
        return;  // the loader found every pixel opaque and dropped the channel
    }
    const unsigned char* const alpha = image.GetAlpha();
    const int count = image.GetWidth() * image.GetHeight();
    EXPECT_EQ(std::count(alpha, alpha + count, 255), count);
}

// What the toolkit hands to anything that ignores alpha: white where the logo is clear.
TEST(KorvaLogoImage, ClearPixelsCarryWhite) {
    const wxImage image = korva_logo::getImage();
    ASSERT_TRUE(image.HasAlpha());
    int clear = 0;
    int not_white = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetAlpha(x, y) == 0) {
                ++clear;
                const bool white = image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 &&
                                   image.GetBlue(x, y) == 255;
                not_white += white ? 0 : 1;
            }
        }
    }
    EXPECT_GT(clear, 0);
    EXPECT_EQ(not_white, 0);
}

}  // namespace
}  // namespace tebrio::test

// wxBitmap needs GTK up; an application object through wxEntryStart brings it up without
// running an event loop.
class ImagesTestApp final : public wxApp {
  public:
    bool OnInit() override { return true; }
};

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The build lists the tests without a display; only running them needs GTK.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    wxApp::SetInstance(new ImagesTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
