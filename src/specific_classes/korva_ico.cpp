#include "specific_classes/korva_ico.h"

#include <string_view>

#include "specific_classes/embedded_png.h"

namespace tebrio::korva_ico {
namespace {

// Regenerated with tools/make-images.sh from the drawing in assets/.
constexpr std::string_view kPngBase64 =
#include "specific_classes/korva_ico_png.inc"
    ;

}  // namespace

std::string getData() {
    static const std::string png = decode_embedded_png(kPngBase64, "korva_ico");
    return png;
}

}  // namespace tebrio::korva_ico
