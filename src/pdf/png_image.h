#pragma once
// PNG decoding for the pictures a page draws, with zlib alone (no image library at run
// time, and the build-time encoder of the logo uses the very same code).

#include <string>

#include "pdf/image.h"

namespace tebrio::pdf {

struct RgbPixels {
    int width = 0;
    int height = 0;
    std::string samples;  // 3 bytes a pixel, row by row
};

// Decodes PNG bytes (every colour type and bit depth, interlaced or not) into the picture as
// printed on white paper: a translucent pixel is blended with white, rounded as a
// premultiplying renderer does, so the file shows what it showed before. Throws pdf::Error
// saying that the bytes are not a readable PNG.
RgbPixels decode_png_on_white(const std::string& png);

// decode_png_on_white, then compressed.
Image encode_png(const std::string& png);

}  // namespace tebrio::pdf
