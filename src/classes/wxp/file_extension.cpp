#include "classes/wxp/file_extension.h"

#include "platform/text_case.h"
#include "platform/utf8.h"

namespace tebrio {

std::string with_extension(const std::string& name, const std::string& filter) {
    if (filter == "*") {
        return name;
    }
    const std::string extension = lower_case(filter);
    const std::size_t length = utf8_length(filter);
    const std::u32string characters = utf8_decode(name);
    if (characters.size() <= length) {
        return name + "." + extension;
    }
    const std::string ending = utf8_encode(characters.substr(characters.size() - length));
    if (ending == extension) {
        return name;
    }
    if (lower_case(ending) == extension) {
        // The name is cut as if the extension always came with its dot, so the character
        // before it goes too, whatever it is: "reportPDF" becomes "repor.pdf".
        return utf8_encode(characters.substr(0, characters.size() - length - 1)) + "." + extension;
    }
    return name + "." + extension;
}

}  // namespace tebrio
