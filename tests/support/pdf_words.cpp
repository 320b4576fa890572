/*
 * Turns a PDF into a flat list of words with their boxes, then picks the text of a rectangle out
 * of that list. Reading touches the file once; the later queries work on the returned content
 * alone, so a test can ask for many rectangles cheaply.
 */
#include "support/pdf_words.h"

#include <poppler-document.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace tebrio::test {

PdfContent read_pdf_words(const std::filesystem::path& file) {
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_file(file.string()));
    // Poppler reports a file it cannot load as a null document, which becomes an exception here.
    if (!document) {
        throw std::runtime_error("not a readable PDF: " + file.string());
    }
    PdfContent content;
    content.pages = document->pages();
    for (int index = 0; index < content.pages; ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (index == 0) {
            const poppler::rectf box = page->page_rect();
            content.page_width = box.width();
            content.page_height = box.height();
        }
        // The font option is needed for the size and name read from each box below.
        for (const poppler::text_box& box :
             page->text_list(poppler::page::text_list_include_font)) {
            const poppler::rectf r = box.bbox();
            const poppler::byte_array utf8 = box.text().to_utf8();
            content.words.push_back({index, r.x(), r.y(), r.width(), r.height(),
                                     std::string(utf8.begin(), utf8.end()), box.get_font_size(),
                                     box.get_font_name()});
        }
    }
    return content;
}

std::string words_in(const PdfContent& content, int page, double left, double top, double right,
                     double bottom, double line_tolerance) {
    std::vector<const PdfWord*> inside;
    for (const PdfWord& word : content.words) {
        const double cx = word.x + word.width / 2;
        const double cy = word.y + word.height / 2;
        // Left and top edges count as inside, right and bottom do not, so a word centred on the
        // border of two adjoining rectangles belongs to just one.
        if (word.page == page && cx >= left && cx < right && cy >= top && cy < bottom) {
            inside.push_back(&word);
        }
    }
    // Words of one line share their top edge up to rounding; lines are grouped by it.
    const auto line_of = [&](const PdfWord* word) { return std::lround(word->y / line_tolerance); };
    std::stable_sort(inside.begin(), inside.end(), [&](const PdfWord* a, const PdfWord* b) {
        return std::pair(line_of(a), a->x) < std::pair(line_of(b), b->x);
    });
    std::string joined;
    for (const PdfWord* word : inside) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += word->text;
    }
    return joined;
}

}  // namespace tebrio::test
