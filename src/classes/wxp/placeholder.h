#pragma once
// The window's texts mark their variable parts with "%s", as the catalogue has them.

#include <string>
#include <string_view>

namespace tebrio {

// `text` with every `placeholder` replaced by `value`; a placeholder inside `value` stays.
inline std::string replace_each(std::string text, std::string_view placeholder,
                                std::string_view value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

}  // namespace tebrio
