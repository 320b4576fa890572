#include "platform/pdf/png_image.h"

#include <cstring>

#include "platform/pdf/error.h"

namespace tebrio::pdf {
namespace {

struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
};

cairo_status_t read_bytes(void* closure, unsigned char* data, unsigned int length) {
    Reader& reader = *static_cast<Reader*>(closure);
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
    const cairo_status_t status = cairo_surface_status(image.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Error(std::string("the image is not a readable PNG (") +
                    cairo_status_to_string(status) + ")");
    }
    return image;
}

}  // namespace tebrio::pdf
