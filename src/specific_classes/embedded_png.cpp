#include "specific_classes/embedded_png.h"

#include <wx/base64.h>

#include <stdexcept>

namespace tebrio {

std::string decode_embedded_png(std::string_view base64, const char* module) {
    // Strict mode: a line break or any other stray character in the text is an error.
    const wxMemoryBuffer bytes =
        wxBase64Decode(base64.data(), base64.size(), wxBase64DecodeMode_Strict);
    if (bytes.IsEmpty()) {
        throw std::logic_error(std::string("the embedded ") + module + " PNG is not valid base64");
    }
    return std::string(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen());
}

}  // namespace tebrio
