/*
 * Gets facts out of PNG bytes held in a string, by two routes that share no state. read_header
 * picks the IHDR fields from their fixed offsets without asking libpng; decode_rgba lets libpng's
 * simplified API turn the whole picture into RGBA pixels. Either throws std::runtime_error on
 * bytes it cannot accept.
 */
#include "images/png_facts.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace tebrio::test {
namespace {

// The caller makes sure that at + 4 does not pass the end. The bytes 00 00 02 BC give 700; the
// cast keeps a byte above 7F from being sign-extended.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Frees what png_image_begin_read_* allocated, also when a test throws halfway.
class PngImage {
  public:
    PngImage() {
        std::memset(&image_, 0, sizeof image_);
        image_.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image* get() { return &image_; }

  private:
    png_image image_;
};

}  // namespace

PngHeader read_header(const std::string& png) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 is the 8-byte signature plus a whole IHDR chunk (4 length, 4 type, 13 data, 4 CRC), so
    // every offset read below is in range.
    if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0) {
        throw std::runtime_error("not a PNG file");
    }
    if (big_endian(png, 8) != 13 || png.compare(12, 4, "IHDR") != 0) {
        throw std::runtime_error("the first chunk is not a 13-byte IHDR");
    }
    PngHeader header;
    header.width = big_endian(png, 16);
    header.height = big_endian(png, 20);
    header.bit_depth = static_cast<unsigned char>(png[24]);
    header.colour_type = static_cast<unsigned char>(png[25]);
    header.interlace = static_cast<unsigned char>(png[28]);
    return header;
}

Pixels decode_rgba(const std::string& png) {
    PngImage image;
    if (png_image_begin_read_from_memory(image.get(), png.data(), png.size()) == 0) {
        throw std::runtime_error(image.get()->message);
    }
    // 8-bit RGBA output keeps straight colour; libpng premultiplies only linear 16-bit output.
    image.get()->format = PNG_FORMAT_RGBA;
    Pixels pixels;
    pixels.width = image.get()->width;
    pixels.height = image.get()->height;
    pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
    // A row stride of 0 asks for rows without padding, the layout Pixels::at counts on.
    if (png_image_finish_read(image.get(), nullptr, pixels.rgba.data(), 0, nullptr) == 0) {
        throw std::runtime_error(image.get()->message);
    }
    return pixels;
}

}  // namespace tebrio::test
