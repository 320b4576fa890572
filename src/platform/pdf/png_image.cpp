/*
 * Feeds PNG bytes from memory to cairo's stream decoder through a callback, then returns the
 * decoded surface as it is when it has no alpha, or else a copy flattened onto white.
 */
#include "platform/pdf/png_image.h"

#include <cstring>

#include "platform/pdf/error.h"
#include "platform/translate.h"

namespace tebrio::pdf {
namespace {

struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
};

cairo_status_t read_bytes(void* closure, unsigned char* data, unsigned int length) {
    Reader& reader = *static_cast<Reader*>(closure);
    // Compares with what is left, as `at` never passes the size: with 8 of 10 bytes read, a
    // request for 4 fails and copies nothing.
    if (reader.bytes.size() - reader.at < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, reader.bytes.data() + reader.at, length);
    reader.at += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

SurfacePtr decode_png(const std::string& png) {
    Reader reader{png};
    SurfacePtr image(cairo_image_surface_create_from_png_stream(read_bytes, &reader));
    // Cairo reports a failed decode through the surface's status, not a null pointer.
    const cairo_status_t status = cairo_surface_status(image.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Error(format_translated("the image is not a readable PNG ({})",
                                      cairo_status_to_string(status)));
    }
    if (cairo_image_surface_get_format(image.get()) == CAIRO_FORMAT_RGB24) {
        return image;
    }
    SurfacePtr opaque(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                                 cairo_image_surface_get_width(image.get()),
                                                 cairo_image_surface_get_height(image.get())));
    CairoPtr cr(cairo_create(opaque.get()));
    // A new RGB24 surface starts black, which would show through transparent pixels without this
    // white.
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_set_source_surface(cr.get(), image.get(), 0, 0);
    cairo_paint(cr.get());
    // A cairo context keeps its first error, so one check covers every step since the surface was
    // created.
    const cairo_status_t flattened = cairo_status(cr.get());
    if (flattened != CAIRO_STATUS_SUCCESS) {
        throw Error(format_translated("the image cannot be prepared ({})",
                                      cairo_status_to_string(flattened)));
    }
    return opaque;
}

}  // namespace tebrio::pdf
