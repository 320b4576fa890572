#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tebrio {

// The width of a text in pixels, as a drawing context measures it.
using TextWidth = std::function<int(std::string_view text)>;

enum class LongWords {
    keep,            // a word wider than the width has a line of its own, unbroken
    break_at_width,  // it is cut into pieces that each fit the width
};

// Breaks `text` into lines at spaces so that each line fits `width`. The line breaks the text
// already holds stay; the space at which a line is broken is dropped.
std::string word_wrap(std::string_view text, int width, const TextWidth& measure,
                      LongWords long_words);

}  // namespace tebrio
