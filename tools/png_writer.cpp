/*
 * Converts a cairo ARGB32 surface into tightly packed straight RGBA bytes and hands them to libpng
 * to be written to disk. The whole picture is converted and, if asked, checked for opacity before
 * the output file is opened. From then on, wrapper objects own the file and the libpng structures,
 * while the libpng writing calls sit in a plain function that reports failure as false, which the
 * caller turns into an exception.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace korva_tools {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class PngWriteStruct {
  public:
    PngWriteStruct() {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
        }
        if (png_ == nullptr || info_ == nullptr) {
            // The destructor does not run when a constructor throws, so whatever was created is
            // released here.
            png_destroy_write_struct(&png_, &info_);
            throw std::runtime_error("libpng could not start a writer");
        }
    }
    ~PngWriteStruct() { png_destroy_write_struct(&png_, &info_); }
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Undoes the alpha scaling, with alpha / 2 added to round to nearest: channel 64 at alpha 128
// gives (16320 + 64) / 128 = 128. Alpha must not be zero, and channel must not exceed alpha or the
// result no longer fits in eight bits.
std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
    return static_cast<std::uint8_t>((channel * 255 + alpha / 2) / alpha);
}

// One row of straight (not premultiplied) RGBA from one row of cairo's native ARGB32.
void convert_row(const unsigned char* source, int width, png_bytep target) {
    for (int x = 0; x < width; ++x) {
        std::uint32_t pixel;
        // Copied as a whole native integer, so the shifts below find the channels whatever the
        // machine's byte order.
        std::memcpy(&pixel, source + 4 * x, sizeof pixel);
        const std::uint32_t alpha = pixel >> 24;
        png_bytep out = target + 4 * x;
        if (alpha == 0) {
            out[0] = out[1] = out[2] = 255;
        } else {
            out[0] = unpremultiply((pixel >> 16) & 0xff, alpha);
            out[1] = unpremultiply((pixel >> 8) & 0xff, alpha);
            out[2] = unpremultiply(pixel & 0xff, alpha);
        }
        out[3] = static_cast<png_byte>(alpha);
    }
}

// Written through setjmp so that no C++ object with a destructor lives in this frame.
bool write_rows(png_structp png, png_infop info, std::FILE* file, int width, int height,
                bool interlaced, png_bytepp rows) {
    // With no error callbacks installed, a libpng error in the calls below jumps back here, and
    // setjmp then returns nonzero.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // png_write_image runs the seven Adam7 passes itself when the image is interlaced.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

void write_png(cairo_surface_t* surface, const std::string& path, const PngOptions& options) {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        throw std::runtime_error("only ARGB32 surfaces are written");
    }
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* const data = cairo_image_surface_get_data(surface);

    std::vector<png_byte> pixels(static_cast<std::size_t>(width) * height * 4);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Points into pixels, which must not be resized until write_rows has returned. Source rows
        // advance by stride because cairo may pad them; target rows have no padding.
        rows[y] = pixels.data() + static_cast<std::size_t>(y) * width * 4;
        convert_row(data + static_cast<std::size_t>(y) * stride, width, rows[y]);
    }
    if (options.must_be_opaque) {
        // Alpha is the fourth byte of each pixel. Throwing here, before fopen truncates anything,
        // leaves an existing file at path untouched.
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            if (pixels[i] != 255) {
                throw std::runtime_error(path + ": the picture leaves pixels transparent");
            }
        }
    }

    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw std::runtime_error(path + ": cannot open for writing");
    }
    const PngWriteStruct writer;
    if (!write_rows(writer.png(), writer.info(), file.get(), width, height, options.interlaced,
                    rows.data())) {
        throw std::runtime_error(path + ": libpng failed while writing");
    }
}

}  // namespace korva_tools
