#include "specific_classes/korva_logo.h"

#include <string_view>

#include "specific_classes/embedded_png.h"

namespace tebrio::korva_logo {
namespace {

// Regenerated with tools/make-images.sh from the drawing in assets/.
constexpr std::string_view kPngBase64 =
#include "specific_classes/korva_logo_png.inc"
    ;

// Made by the build (encode-image), so it is found on the build's include path.
#include <korva_logo_image.inc>

}  // namespace

std::string getData() {
    static const std::string png = decode_embedded_png(kPngBase64, "korva_logo");
    return png;
}

std::shared_ptr<const pdf::Image> image() {
    static const auto encoded = std::make_shared<const pdf::Image>(
        pdf::Image{korva_logo_width, korva_logo_height,
                   std::string(reinterpret_cast<const char*>(korva_logo_deflated_rgb),
                               sizeof korva_logo_deflated_rgb)});
    return encoded;
}

}  // namespace tebrio::korva_logo
