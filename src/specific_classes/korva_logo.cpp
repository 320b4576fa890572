#include "specific_classes/korva_logo.h"

#include <string_view>

#include "specific_classes/embedded_png.h"

namespace tebrio::korva_logo {
namespace {

// Regenerated with tools/make-images.sh from the drawing in assets/.
constexpr std::string_view kPngBase64 =
#include "specific_classes/korva_logo_png.inc"
    ;

}  // namespace

std::string getData() {
    static const std::string png = decode_embedded_png(kPngBase64, "korva_logo");
    return png;
}

}  // namespace tebrio::korva_logo
