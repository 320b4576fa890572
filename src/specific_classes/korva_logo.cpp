#include "specific_classes/korva_logo.h"

#include <wx/base64.h>

#include <stdexcept>
#include <string_view>

namespace tebrio::korva_logo {
namespace {

// Regenerated with tools/make-images.sh from the drawing in assets/.
constexpr std::string_view kPngBase64 =
#include "specific_classes/korva_logo_png.inc"
    ;

std::string decode() {
    // Strict mode: a line break or any other stray character in the text is an error.
    const wxMemoryBuffer bytes =
        wxBase64Decode(kPngBase64.data(), kPngBase64.size(), wxBase64DecodeMode_Strict);
    if (bytes.IsEmpty()) {
        throw std::logic_error("the embedded korva_logo PNG is not valid base64");
    }
    return std::string(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen());
}

}  // namespace

std::string getData() {
    static const std::string png = decode();
    return png;
}

}  // namespace tebrio::korva_logo
