// Draws the icon and the logo and writes them as PNG files into the folder given as the
// one argument. tools/make-images.sh runs it and turns the files into the embedded text.

#include <cairo.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "korva_drawings.h"
#include "png_writer.h"

namespace {

struct SurfaceDestroyer {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroyer {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

void render(int size, void (*draw)(cairo_t*), const std::string& path,
            const korva_tools::PngOptions& options) {
    const std::unique_ptr<cairo_surface_t, SurfaceDestroyer> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    {
        const std::unique_ptr<cairo_t, ContextDestroyer> cr(cairo_create(surface.get()));
        draw(cr.get());
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            throw std::runtime_error(path + ": " + cairo_status_to_string(cairo_status(cr.get())));
        }
    }
    korva_tools::write_png(surface.get(), path, options);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    try {
        render(korva_drawings::kIconSize, korva_drawings::draw_icon, folder + "/korva_ico.png",
               {.interlaced = false, .must_be_opaque = true});
        render(korva_drawings::kLogoSize, korva_drawings::draw_logo, folder + "/korva_logo.png",
               {.interlaced = true, .must_be_opaque = false});
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
