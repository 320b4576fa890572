/*
 * Tests the PNG decoder on small pictures that libpng writes from a formula, on the embedded logo
 * and on damaged bytes. For each kind, write_png encodes the picture, pdf::decode_png_on_white
 * reads it, and the samples must equal byte for byte what expected_on_white makes of a reference.
 * Up to 8 bits the reference is test::decode_rgba reading the same file; at 16 bits it is rebuilt
 * from sample(), the formula the writer used. The writer and that reference must therefore keep
 * sharing sample() and the same transparent key.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "images/png_facts.h"
#include "pdf/error.h"
#include "pdf/png_image.h"
#include "specific_classes/korva_logo.h"

namespace tebrio {
namespace {

// A PNG of every colour type and depth, written by libpng from samples of our choosing.
struct Kind {
    int colour;  // PNG_COLOR_TYPE_*
    int depth;
    bool interlaced;
};

int channels_of(int colour) {
    switch (colour) {
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        // Grey has one channel, and so has a palette picture, whose single sample is an index.
        default:
            return 1;
    }
}

// Odd sizes, so that the interlaced passes are uneven and some rows end mid-byte.
constexpr std::uint32_t kWidth = 13, kHeight = 7;

// The remainder keeps each value within the depth, so for a palette picture it is always a valid
// index. At x 3, y 2, channel 0 the sum is 111 + 22 + 0 + 30 = 163, which is stored as 163 at 8
// bits and as 3 at 4 bits.
unsigned sample(std::uint32_t x, std::uint32_t y, int channel, int depth) {
    return (x * 37 + y * 11 + channel * 53 + x * y * 5) % (1u << depth);
}

std::string write_png(const Kind& kind, bool with_transparency) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::string out;
    // libpng reports an error by jumping back to this point, where the write structures are
    // released before the exception is thrown.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng cannot write the test picture");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, kind.depth, kind.colour,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // One entry for each value a sample can take. The tables are built for every kind but used
    // only for palette pictures.
    std::vector<png_color> palette(1u << kind.depth);
    std::vector<png_byte> alpha(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {static_cast<png_byte>(i * 7), static_cast<png_byte>(i * 13),
                      static_cast<png_byte>(255 - i)};
        // The product wraps at 256, so the alphas include partial ones: entry 1 gets 60, and entry
        // 5 gets 300 - 256 = 44.
        alpha[i] = static_cast<png_byte>(i * 60);
    }
    if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (with_transparency) {
        png_color_16 key{};
        // The key is the colour of the pixel at 3, 2, so at least that pixel becomes transparent.
        // For 8-bit RGB it is 163, 216, 13. The 16-bit reference in the test below repeats this
        // choice and must change along with it.
        key.gray = static_cast<png_uint_16>(sample(3, 2, 0, kind.depth));
        key.red = static_cast<png_uint_16>(sample(3, 2, 0, kind.depth));
        key.green = static_cast<png_uint_16>(sample(3, 2, 1, kind.depth));
        key.blue = static_cast<png_uint_16>(sample(3, 2, 2, kind.depth));
        // libpng takes the alpha table for palette pictures and the single key colour for grey and
        // RGB ones, hence the count of 0 for those.
        png_set_tRNS(png, info, alpha.data(),
                     kind.colour == PNG_COLOR_TYPE_PALETTE ? static_cast<int>(alpha.size()) : 0,
                     &key);
    }
    png_write_info(png, info);
    // Rows packed at the file's depth, most significant bits first.
    const int channels = channels_of(kind.colour);
    // Rounded up to whole bytes: 13 grey pixels at 1 bit need 2 bytes, and at 4 bits 52 bits need
    // 7.
    const std::size_t row_bytes = (kWidth * channels * kind.depth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(kHeight, std::vector<png_byte>(row_bytes, 0));
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            for (int c = 0; c < channels; ++c) {
                const unsigned v = sample(x, y, c, kind.depth);
                const std::size_t index = x * channels + c;
                if (kind.depth == 16) {
                    // PNG stores 16-bit samples with the high byte first.
                    rows[y][2 * index] = static_cast<png_byte>(v >> 8);
                    rows[y][2 * index + 1] = static_cast<png_byte>(v & 0xFF);
                } else {
                    const std::size_t bit = index * kind.depth;
                    // At depth 2, sample 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 =
                    // 4. Samples that share a byte are joined with OR, so the rows must start as
                    // zeros. At depth 8 the shift is 0.
                    rows[y][bit / 8] |= static_cast<png_byte>(v << (8 - kind.depth - bit % 8));
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    // Takes full rows for interlaced pictures too, and runs the Adam7 passes itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The picture on white as a premultiplying renderer rounds it.
std::uint8_t on_white(unsigned colour, unsigned alpha) {
    // Divides by 255 with rounding, without a division. Colour 100 at alpha 128 gives t = 12928,
    // then (12928 + 50) >> 8 = 50, and with 127 of white 177. Alpha 0 gives 255 for every colour,
    // and alpha 255 gives the colour unchanged.
    const unsigned t = alpha * colour + 0x80;
    return static_cast<std::uint8_t>(((t + (t >> 8)) >> 8) + 255 - alpha);
}

// Three bytes a pixel in the order of the pixels, with alpha already used up, to match the layout
// of the decoder's samples.
std::string expected_on_white(const test::Pixels& pixels) {
    std::string rgb;
    for (const test::Rgba& p : pixels.rgba) {
        rgb += static_cast<char>(on_white(p.r, p.a));
        rgb += static_cast<char>(on_white(p.g, p.a));
        rgb += static_cast<char>(on_white(p.b, p.a));
    }
    return rgb;
}

class PngDecoding : public ::testing::TestWithParam<Kind> {};

// Checked against libpng's own reading. libpng reads 16-bit files as linear light, so those
// are checked against the same picture written with the high byte of each sample.
TEST_P(PngDecoding, GivesThePictureOnWhiteAsLibpngReadsIt) {
    const Kind kind = GetParam();
    for (const bool transparency : {false, true}) {
        // PNG does not allow a tRNS chunk in a picture that has an alpha channel, so those kinds
        // run only once.
        if (transparency && (kind.colour & PNG_COLOR_MASK_ALPHA)) {
            continue;
        }
        SCOPED_TRACE(transparency ? "with tRNS" : "without tRNS");
        const std::string png = write_png(kind, transparency);
        const pdf::RgbPixels decoded = pdf::decode_png_on_white(png);
        ASSERT_EQ(decoded.width, static_cast<int>(kWidth));
        ASSERT_EQ(decoded.height, static_cast<int>(kHeight));
        std::string reference = png;
        if (kind.depth == 16) {
            // Serves only as a container of the right size: the loops below overwrite every pixel.
            test::Pixels high = test::decode_rgba(write_png({kind.colour, 8, false}, false));
            for (std::uint32_t y = 0; y < kHeight; ++y) {
                for (std::uint32_t x = 0; x < kWidth; ++x) {
                    test::Rgba& p = high.rgba[y * kWidth + x];
                    const int n = channels_of(kind.colour);
                    const auto hi = [&](int c) {
                        return static_cast<std::uint8_t>(sample(x, y, c, 16) >> 8);
                    };
                    // Grey is repeated over the three colours, and kinds without an alpha channel
                    // start out opaque.
                    p = n == 4   ? test::Rgba{hi(0), hi(1), hi(2), hi(3)}
                        : n == 3 ? test::Rgba{hi(0), hi(1), hi(2), 255}
                        : n == 2 ? test::Rgba{hi(0), hi(0), hi(0), hi(1)}
                                 : test::Rgba{hi(0), hi(0), hi(0), 255};
                    // The key is compared at all 16 bits. By high byte alone, the sample 0 at the
                    // top left would match the key's 163, since both have a high byte of 0.
                    if (transparency && sample(x, y, 0, 16) == sample(3, 2, 0, 16) &&
                        (n == 1 || (sample(x, y, 1, 16) == sample(3, 2, 1, 16) &&
                                    sample(x, y, 2, 16) == sample(3, 2, 2, 16)))) {
                        p.a = 0;
                    }
                }
            }
            EXPECT_EQ(decoded.samples, expected_on_white(high));
        } else {
            EXPECT_EQ(decoded.samples, expected_on_white(test::decode_rgba(reference)));
        }
    }
}

// Depths 1, 2 and 4 appear only with grey and palette because PNG allows them for no other colour
// type.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, PngDecoding,
    ::testing::Values(Kind{PNG_COLOR_TYPE_GRAY, 1, false}, Kind{PNG_COLOR_TYPE_GRAY, 2, true},
                      Kind{PNG_COLOR_TYPE_GRAY, 4, false}, Kind{PNG_COLOR_TYPE_GRAY, 8, true},
                      Kind{PNG_COLOR_TYPE_GRAY, 16, false}, Kind{PNG_COLOR_TYPE_RGB, 8, false},
                      Kind{PNG_COLOR_TYPE_RGB, 16, true}, Kind{PNG_COLOR_TYPE_PALETTE, 1, true},
                      Kind{PNG_COLOR_TYPE_PALETTE, 2, false}, Kind{PNG_COLOR_TYPE_PALETTE, 4, true},
                      Kind{PNG_COLOR_TYPE_PALETTE, 8, false},
                      Kind{PNG_COLOR_TYPE_GRAY_ALPHA, 8, true},
                      Kind{PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
                      Kind{PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
                      Kind{PNG_COLOR_TYPE_RGB_ALPHA, 16, false}));

// The logo the program embeds, made by the build step, is the committed PNG on white.
TEST(PngDecoding, TheBuiltLogoIsTheCommittedPngOnWhite) {
    const std::string png = korva_logo::getData();
    const pdf::RgbPixels decoded = pdf::decode_png_on_white(png);
    EXPECT_EQ(decoded.samples, expected_on_white(test::decode_rgba(png)));
    const std::shared_ptr<const pdf::Image> built = korva_logo::image();
    EXPECT_EQ(built->width, 700);
    EXPECT_EQ(built->height, 700);
    std::string inflated(decoded.samples.size(), '\0');
    // On entry the room in the buffer, on return the bytes written. The buffer is exactly 700 *
    // 700 * 3 bytes, so a stream that inflates to more makes uncompress fail.
    uLongf size = static_cast<uLongf>(inflated.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                         reinterpret_cast<const Bytef*>(built->deflated_rgb.data()),
                         static_cast<uLong>(built->deflated_rgb.size())),
              Z_OK);
    EXPECT_EQ(inflated, decoded.samples);
}

TEST(PngDecoding, DamagedBytesFailNamingPng) {
    const std::string good = write_png({PNG_COLOR_TYPE_RGB, 8, true}, false);
    // A different signature, a cut shortly after the header, a file without its 12-byte end chunk
    // and the 18 bytes before it, and no bytes at all.
    for (const std::string& bad : {std::string("GIF89a"), good.substr(0, 40),
                                   good.substr(0, good.size() - 30), std::string()}) {
        try {
            pdf::decode_png_on_white(bad);
            // Reached only if nothing was thrown. It records the failure and lets the remaining
            // cases run, while an exception of another type would leave the loop and fail the
            // test.
            ADD_FAILURE() << "accepted " << bad.size() << " bytes";
        } catch (const pdf::Error& error) {
            EXPECT_NE(std::string(error.what()).find("PNG"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace tebrio
