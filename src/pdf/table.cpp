/*
 * Builds style rules, parses column widths and compares tables. The rule functions store the
 * corners as given, negative or too large, because the table's size is not known here. Only the
 * alignment keywords and the width text are checked, and a bad one throws.
 */
#include "pdf/table.h"

#include <charconv>
#include <stdexcept>

#include "platform/translate.h"

namespace tebrio::pdf {

StyleRule font_size(Cell from, Cell to, double points) {
    return {from, to, FontSize{points}};
}

// The keyword has to match exactly: "left" in small letters throws.
StyleRule align(Cell from, Cell to, const std::string& keyword) {
    if (keyword == "LEFT") {
        return {from, to, HAlign{Align::Left}};
    }
    if (keyword == "CENTER") {
        return {from, to, HAlign{Align::Center}};
    }
    if (keyword == "RIGHT") {
        return {from, to, HAlign{Align::Right}};
    }
    throw std::invalid_argument(format_translated("unknown ALIGN value \"{}\"", keyword));
}

StyleRule valign(Cell from, Cell to, const std::string& keyword) {
    if (keyword == "TOP") {
        return {from, to, VertAlign{VAlign::Top}};
    }
    if (keyword == "MIDDLE") {
        return {from, to, VertAlign{VAlign::Middle}};
    }
    if (keyword == "BOTTOM") {
        return {from, to, VertAlign{VAlign::Bottom}};
    }
    throw std::invalid_argument(format_translated("unknown VALIGN value \"{}\"", keyword));
}

StyleRule span(Cell from, Cell to) {
    return {from, to, Span{}};
}

StyleRule grid(Cell from, Cell to, double width, Colour colour) {
    return {from, to, Grid{width, colour}};
}

StyleRule shrink_to_fit(Cell from, Cell to, int first_col, int last_col, double right_inset) {
    return {from, to, ShrinkToFit{first_col, last_col, right_inset}};
}

double percent_of(const std::string& width) {
    const auto fail = [&width]() -> double {
        throw std::invalid_argument(format_translated(
            "a column width must be a whole number followed by %, not \"{}\"", width));
    };
    // The size test comes first because back() needs a character, and it also turns away a lone
    // "%".
    if (width.size() < 2 || width.back() != '%') {
        return fail();
    }
    int value = 0;
    const char* const end = width.data() + width.size() - 1;
    const auto [stop, error] = std::from_chars(width.data(), end, value);
    // "4.5%" stops at the point, before end, and a number too large for int sets error. "-5%"
    // parses well, so the sign needs its own test.
    if (error != std::errc() || stop != end || value < 0) {
        return fail();
    }
    return value;
}

bool same_content(const Table& a, const Table& b) {
    if (a.rows != b.rows || a.col_widths != b.col_widths || a.row_heights != b.row_heights ||
        a.slots != b.slots) {
        return false;
    }
    // This compares the pointers: tables that share one style, or both have none, skip the
    // comparison rule by rule.
    if (a.style == b.style) {
        return true;
    }
    // A missing style and one without rules look the same, so they count as equal.
    const bool a_empty = !a.style || a.style->empty();
    const bool b_empty = !b.style || b.style->empty();
    if (a_empty || b_empty) {
        return a_empty && b_empty;
    }
    return *a.style == *b.style;
}

}  // namespace tebrio::pdf
