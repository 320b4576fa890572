/*
 * Wraps a pdf::Document for the report: the constructor fixes the page geometry and registers the
 * face, the insert calls append to the flow, and a build call writes the file with my_first_page
 * as its decoration. Page size, row scale and logo places are worked out once, in the initialiser
 * list, from A4 measurements adapted to the paper. A pdf::Error from reading the font, laying out
 * a template or writing is rethrown as GenerationError, and std::invalid_argument from a table
 * becomes a GenerationError that calls the table malformed.
 */
#include "specific_classes/report_base_referee_tokens/report_base_referee_tokens.h"

#include <stdexcept>
#include <utility>

#include "pdf/document.h"
#include "pdf/error.h"
#include "pdf/font_file.h"
#include "pdf/page_canvas.h"
#include "pdf/units.h"
#include "platform/platform_code.h"
#include "platform/translate.h"
#include "specific_classes/config.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/korva_logo.h"

namespace tebrio {
namespace {

using pdf::cm;
using pdf::mm;

constexpr double kMargin = mm(5);
constexpr double kA4Short = cm(21);
constexpr double kA4Long = cm(29.7);
constexpr double kLetterShort = mm(215.9);
constexpr double kLetterLong = mm(279.4);

// Where the logos stand on an A4 sheet: lower-left corners 8 and 18.1 cm across, 2.5 and
// 17.35 cm below the top edge; 55 pt square.
constexpr double kA4LogoLeft[2] = {cm(8), cm(8 + 10.1)};
constexpr double kA4LogoBottom[2] = {cm(2.5), cm(14.85 + 2.5)};
constexpr double kA4LogoSize = 55;
// The left card's share of the flow width: 9.6 of the 20 cm on upright A4, so its right edge
// stands 10.1 cm from the sheet's left edge.
constexpr double kCardShare = 0.48;

double page_long_side(Paper paper) {
    return paper == Paper::letter ? kLetterLong : kA4Long;
}

double page_short_side(Paper paper) {
    return paper == Paper::letter ? kLetterShort : kA4Short;
}

// The cards' rows shrink as the sheet's flow area does, so that two pair blocks and the
// spacer take the same share of it and the middle line still falls inside the spacer.
double row_scale_for(Paper paper) {
    // On Letter this is (279.4 - 10) / (297 - 10), about 0.939; on A4 it is 1.
    return (page_long_side(paper) - 2 * kMargin) / (kA4Long - 2 * kMargin);
}

// A logo keeps its distance from its card's right edge; the card is 48 % of the flow area.
double logo_left_for(Paper paper, int card) {
    if (paper == Paper::a4) {
        return kA4LogoLeft[card];
    }
    const auto card_right = [](double page_width, int which) {
        const double flow = page_width - 2 * kMargin;
        return kMargin + (which == 0 ? kCardShare * flow : flow);
    };
    // On A4 the left card ends at 101 mm and its logo starts at 80 mm, 21 mm before; the Letter
    // card ends at about 103.8 mm, so its logo starts at about 82.8 mm. The right card's logo
    // keeps 24 mm and starts at 186.9 mm.
    return card_right(kLetterShort, card) - (card_right(kA4Short, card) - kA4LogoLeft[card]);
}

// A logo keeps its place in its card, whose rows are set closer on a shorter sheet.
double logo_bottom_for(Paper paper, int row) {
    if (paper == Paper::a4) {
        return kA4LogoBottom[row];
    }
    // Only the part below the top margin is scaled, as the margin is 5 mm on both papers: on
    // Letter the upper row moves from 25 to about 23.8 mm, the lower one from 173.5 to about 163.2
    // mm.
    return kMargin + row_scale_for(paper) * (kA4LogoBottom[row] - kMargin);
}

double logo_size_for(Paper paper) {
    // About 51.6 pt on Letter, so that the logo shrinks with the rows beside it.
    return paper == Paper::a4 ? kA4LogoSize : kA4LogoSize * row_scale_for(paper);
}

// The match is exact and case-sensitive: "Portrait" throws like any unknown word.
bool is_landscape(const std::string& orientation) {
    if (orientation == "portrait") {
        return false;
    }
    if (orientation == "landscape") {
        return true;
    }
    throw GenerationError(
        format_translated("Unknown page orientation \"{}\" (portrait or landscape)", orientation));
}

std::string font_path(const std::string& folder) {
    std::string path = folder;
    for (const char* part : {"fonts", "open-sans", "OpenSans-Regular.ttf"}) {
        path += kPathSeparator;
        path += part;
    }
    return path;
}

}  // namespace

// The logo is mutable because my_first_page, a const method, fills it on its first call.
struct ReportBaseRefereeTokens::Impl {
    explicit Impl(const pdf::PageGeometry& geometry) : document(geometry) {}

    pdf::Document document;
    // The logo, encoded when the program was built: one image in the file.
    mutable std::shared_ptr<const pdf::Image> logo;
};

std::shared_ptr<pdf::FontFile> ReportBaseRefereeTokens::read_face(
    const std::string& app_path_folder) {
    try {
        return std::make_shared<pdf::FontFile>(font_path(app_path_folder));
    } catch (const pdf::Error& error) {
        throw GenerationError(error.what());
    }
}

// Members are initialised in the order the header declares them, so the page size and margins must
// stay declared before impl_, whose geometry is built from them. A wrong orientation throws while
// page_width is being set, before the font would be read here.
ReportBaseRefereeTokens::ReportBaseRefereeTokens(const Config& config_, std::string file_name_,
                                                 const std::string& orientation, Paper paper,
                                                 std::shared_ptr<pdf::FontFile> face)
    : config(config_),
      app_path_folder(config_.app_path_folder),
      file_name(std::move(file_name_)),
      page_width(is_landscape(orientation) ? page_long_side(paper) : page_short_side(paper)),
      page_height(is_landscape(orientation) ? page_short_side(paper) : page_long_side(paper)),
      left_margin(kMargin),
      right_margin(kMargin),
      top_margin(kMargin),
      bottom_margin(kMargin),
      row_scale(paper == Paper::a4 ? 1.0 : row_scale_for(paper)),
      logo_left{logo_left_for(paper, 0), logo_left_for(paper, 1)},
      logo_bottom{logo_bottom_for(paper, 0), logo_bottom_for(paper, 1)},
      logo_size(logo_size_for(paper)),
      impl_(std::make_unique<Impl>(pdf::PageGeometry{page_width, page_height, left_margin,
                                                     right_margin, top_margin, bottom_margin})) {
    impl_->document.register_face(kFaceName, face ? std::move(face) : read_face(app_path_folder));
}

// Defaulted here and not in the header, because the unique_ptr can delete an Impl only where that
// type is complete.
ReportBaseRefereeTokens::~ReportBaseRefereeTokens() = default;

void ReportBaseRefereeTokens::insert_table(std::vector<std::vector<std::string>> table,
                                           std::vector<std::string> colWidths,
                                           std::optional<std::vector<double>> rowHeights,
                                           pdf::Style style, bool pagebreak) {
    // The arguments are moved into one shared constant table; the other overload then does the
    // page break and the error translation.
    insert_table(std::make_shared<const pdf::Table>(
                     pdf::Table{std::move(table), std::move(colWidths), std::move(rowHeights),
                                std::make_shared<const pdf::Style>(std::move(style))}),
                 pagebreak);
}

void ReportBaseRefereeTokens::insert_table(pdf::TablePtr table, bool pagebreak) {
    // The break goes in before the table, so that the table starts the new page. It is not taken
    // back here if add_table then refuses the table.
    if (pagebreak) {
        insert_page_break();
    }
    try {
        impl_->document.add_table(std::move(table));
    } catch (const std::invalid_argument& error) {
        throw GenerationError(
            format_translated("A table of the report is malformed: {}", error.what()));
    }
}

void ReportBaseRefereeTokens::insert_page_break() {
    impl_->document.add_page_break();
}

void ReportBaseRefereeTokens::build_file() {
    try {
        impl_->document.write(file_name,
                              [this](pdf::PageCanvas& canvas) { my_first_page(canvas); });
    } catch (const pdf::Error& error) {
        throw GenerationError(error.what());
    }
}

void ReportBaseRefereeTokens::build_file(const pdf::Document::PageSource& pages) {
    try {
        // Only pdf::Error is translated: an exception of an unrelated type thrown by `pages`
        // reaches the caller unchanged. The same holds for `make` in build_sheets.
        impl_->document.write_pages(
            file_name, [this](pdf::PageCanvas& canvas) { my_first_page(canvas); }, pages);
    } catch (const pdf::Error& error) {
        throw GenerationError(error.what());
    }
}

void ReportBaseRefereeTokens::build_sheets(std::size_t count, const pdf::Document::SheetMaker& make,
                                           const pdf::Document::TextSource& texts_ahead) {
    try {
        impl_->document.write_sheets(
            file_name, [this](pdf::PageCanvas& canvas) { my_first_page(canvas); }, count, make,
            texts_ahead);
    } catch (const pdf::Error& error) {
        throw GenerationError(error.what());
    }
}

pdf::PageTemplate ReportBaseRefereeTokens::page_template(
    const std::vector<pdf::TablePtr>& tables) const {
    try {
        return pdf::PageTemplate(tables, impl_->document.layout_context());
    } catch (const std::invalid_argument& error) {
        throw GenerationError(
            format_translated("A table of the report is malformed: {}", error.what()));
    } catch (const pdf::Error& error) {
        throw GenerationError(error.what());
    }
}

void ReportBaseRefereeTokens::my_first_page(pdf::PageCanvas& canvas) const {
    const double w = page_width;
    const double h = page_height;
    const double m = left_margin;
    // The length of a cut mark at the sheet's edges. The centre marks reach this far both ways,
    // which makes a cross 10 mm wide and high.
    const double d = mm(5);

    canvas.set_metadata("KORVA", "", "");
    // Colour, line width and font are changed only between this and restore_state, so that the
    // page's own content does not inherit them.
    canvas.save_state();
    canvas.set_stroke_colour(pdf::kGrey);
    canvas.set_line_width(0.01);
    canvas.set_font(kFaceName, 7);

    // The cut marks on the sheet's two middle lines: at both ends of each and across the
    // centre.
    canvas.line(m, h / 2, m + d, h / 2);
    canvas.line(w / 2 - d, h / 2, w / 2 + d, h / 2);
    canvas.line(w - right_margin - d, h / 2, w - right_margin, h / 2);
    canvas.line(w / 2, h - top_margin, w / 2, h - top_margin - d);
    canvas.line(w / 2, h / 2 - d, w / 2, h / 2 + d);
    canvas.line(w / 2, bottom_margin, w / 2, bottom_margin + d);

    // One logo at the top right of each card, at fixed distances from the sheet's left and
    // top edges.
    if (!impl_->logo) {
        // Fetched for the first decorated page and kept: later pages pass the same image object to
        // the canvas, which is what lets the file hold it once.
        impl_->logo = korva_logo::image();
    }
    for (const double bottom : logo_bottom) {
        // The canvas measures upwards from the sheet's bottom edge, logo_bottom downwards from the
        // top: 25 mm on upright A4 becomes 297 - 25 = 272 mm.
        const double y = h - bottom;
        for (const double x : logo_left) {
            canvas.draw_image(impl_->logo, x, y, logo_size, logo_size);
        }
    }
    canvas.restore_state();
}

}  // namespace tebrio
