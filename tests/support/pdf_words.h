#pragma once
// The words of a PDF with their boxes, read back with poppler, for tests that check where
// texts stand on the page. Boxes are in points from the page's top-left corner.

#include <filesystem>
#include <string>
#include <vector>

namespace tebrio::test {

struct PdfWord {
    int page = 0;  // from 0
    double x = 0, y = 0, width = 0, height = 0;
    std::string text;
    double font_size = 0;  // as set on the page, in points
    std::string font;      // the name of the font it is set in
};

struct PdfContent {
    int pages = 0;
    double page_width = 0, page_height = 0;  // of the first page
    std::vector<PdfWord> words;              // page by page, in poppler's reading order
};

// Throws std::runtime_error when the file is not a readable PDF.
PdfContent read_pdf_words(const std::filesystem::path& file);

// The words of one page whose box centre lies inside the rectangle, joined by blanks in the
// order top to bottom, then left to right (a line's words share their top edge, rounded to
// `line_tolerance` points).
std::string words_in(const PdfContent& content, int page, double left, double top, double right,
                     double bottom, double line_tolerance = 2.0);

}  // namespace tebrio::test
