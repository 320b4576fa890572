#pragma once
// Writes a cairo image surface as an 8-bit RGBA PNG (colour type 6).

#include <cairo.h>

#include <string>

namespace korva_tools {

struct PngOptions {
    bool interlaced = false;  // Adam7
    bool must_be_opaque = false;
};

// cairo keeps premultiplied colour, which loses the colour of fully transparent pixels;
// those are written as white so that a reader that ignores alpha sees a white background.
// Throws std::runtime_error when the file cannot be written or an opaque image is not.
void write_png(cairo_surface_t* surface, const std::string& path, const PngOptions& options);

}  // namespace korva_tools
