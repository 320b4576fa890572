/*
 * Wraps greedily: the text is cut at its own newlines, each of those lines takes words until the
 * next one no longer fits, and the results are joined with newlines again. Widths come from the
 * caller's `measure`, which is given the whole candidate line each time instead of adding up word
 * widths.
 */
#include "classes/wxp/word_wrap.h"

#include <vector>

#include "platform/utf8.h"

namespace tebrio {
namespace {

// Adjacent separators give empty parts and an empty text gives one, so the blank line in "a\n\nb"
// survives. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Cuts a word too wide for one line into the longest pieces that fit; a piece holds at
// least one character even when that character alone is wider than the line.
std::vector<std::string> pieces_of(std::string_view word, int width, const TextWidth& measure) {
    std::vector<std::string> pieces;
    // Working on decoded characters keeps a cut from falling inside a UTF-8 sequence.
    std::u32string rest = utf8_decode(word);
    while (!rest.empty()) {
        // Each pass takes at least this one character, so the loop ends at any width.
        std::size_t count = 1;
        while (count < rest.size() && measure(utf8_encode(rest.substr(0, count + 1))) <= width) {
            ++count;
        }
        pieces.push_back(utf8_encode(rest.substr(0, count)));
        rest.erase(0, count);
    }
    return pieces;
}

void wrap_line(std::string_view line, int width, const TextWidth& measure, LongWords long_words,
               std::vector<std::string>& lines) {
    std::string current;
    bool started = false;  // an empty word (two spaces in a row) still starts a line
    for (const std::string_view word : split(line, ' ')) {
        if (started) {
            std::string candidate = current + " ";
            candidate += word;
            if (measure(candidate) <= width) {
                current = std::move(candidate);
                continue;
            }
            lines.push_back(std::move(current));
            current.clear();
        }
        started = true;
        if (long_words == LongWords::break_at_width && measure(word) > width) {
            std::vector<std::string> pieces = pieces_of(word, width, measure);
            // The last piece stays the current line so that later words can join it: with one unit
            // per character and width 5, "abcdefg hi" gives "abcde" and "fg hi".
            current = std::move(pieces.back());
            pieces.pop_back();
            for (std::string& piece : pieces) {
                lines.push_back(std::move(piece));
            }
        } else {
            current = std::string(word);
        }
    }
    lines.push_back(std::move(current));
}

}  // namespace

std::string word_wrap(std::string_view text, int width, const TextWidth& measure,
                      LongWords long_words) {
    std::vector<std::string> lines;
    for (const std::string_view line : split(text, '\n')) {
        wrap_line(line, width, measure, long_words, lines);
    }
    std::string wrapped;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) {
            wrapped += '\n';
        }
        wrapped += lines[index];
    }
    return wrapped;
}

}  // namespace tebrio
