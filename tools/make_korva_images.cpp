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

// Draws a picture made for a square of drawn_size pixels onto a square of size pixels.
void render(int drawn_size, int size, void (*draw)(cairo_t*), const std::string& path,
            const korva_tools::PngOptions& options) {
    const std::unique_ptr<cairo_surface_t, SurfaceDestroyer> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    {
        const std::unique_ptr<cairo_t, ContextDestroyer> cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), static_cast<double>(size) / drawn_size,
                    static_cast<double>(size) / drawn_size);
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
        using korva_drawings::kIconSize;
        using korva_drawings::kLogoSize;
        render(kIconSize, kIconSize, korva_drawings::draw_icon, folder + "/korva_ico.png",
               {.interlaced = false, .must_be_opaque = true});
        render(kLogoSize, kLogoSize, korva_drawings::draw_logo, folder + "/korva_logo.png",
               {.interlaced = true, .must_be_opaque = false});
        // The desktop's launchers and software centres show the icon far larger than a
        // window's title bar does; the same drawing, scaled, stays sharp there.
        render(kIconSize, 256, korva_drawings::draw_icon, folder + "/korva_ico_256.png",
               {.interlaced = false, .must_be_opaque = true});
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
