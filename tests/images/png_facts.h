#pragma once
// What the image tests read out of a PNG file, with libpng itself rather than a reader
// that premultiplies alpha and so forgets the colour of transparent pixels.

#include <cstdint>
#include <string>
#include <vector>

namespace tebrio::test {

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    int interlace = 0;  // 0 none, 1 Adam7
};

// The IHDR fields, read from the bytes as the file format lays them out. Throws
// std::runtime_error when the bytes do not start with the signature and an IHDR chunk.
PngHeader read_header(const std::string& png);

struct Rgba {
    std::uint8_t r, g, b, a;
};

struct Pixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Rgba> rgba;  // row by row, straight (not premultiplied) colour

    const Rgba& at(std::uint32_t x, std::uint32_t y) const { return rgba[y * width + x]; }
};

// Decodes every pixel (all seven passes of an interlaced file). Throws std::runtime_error
// when libpng rejects the file.
Pixels decode_rgba(const std::string& png);

}  // namespace tebrio::test
