/*
 * Writes a number in decimal and hands a text back unchanged: 7 gives "7".
 */
#include "classes/wxp/client_value.h"

namespace tebrio {

std::string text_form(const ClientValue& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*number);
    }
    return std::get<std::string>(value);
}

}  // namespace tebrio
