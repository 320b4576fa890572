/*
 * Decodes the text to code points, recases each letter by whether the character just before it was
 * a letter, and encodes the result as UTF-8.
 */
#include "specific_classes/referee_tokens/title_case.h"

#include "platform/text_case.h"
#include "platform/utf8.h"

namespace tebrio {

std::string title_case(std::string_view text) {
    std::u32string letters = utf8_decode(text);
    bool after_letter = false;
    for (char32_t& c : letters) {
        const bool letter = is_letter(c);
        if (letter) {
            c = after_letter ? lower_case(c) : upper_case(c);
        }
        after_letter = letter;
    }
    return utf8_encode(letters);
}

}  // namespace tebrio
