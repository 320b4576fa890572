/*
 * Records what a page callback draws, without rendering it: each drawing call appends one
 * operation to the decoration, in call order. A line copies the current width and colour into its
 * operation, so later changes of state leave it alone. Metadata sits in the decoration, outside
 * the state that save_state and restore_state keep on a stack.
 */
#include "pdf/page_canvas.h"

#include <stdexcept>
#include <utility>

#include "pdf/error.h"
#include "platform/translate.h"

namespace tebrio::pdf {

PageCanvas::PageCanvas(std::function<bool(const std::string&)> is_face)
    : is_face_(std::move(is_face)) {}

void PageCanvas::set_metadata(const std::string& author, const std::string& subject,
                              const std::string& title) {
    decoration_.metadata = Metadata{author, subject, title};
}

void PageCanvas::save_state() {
    saved_.push_back(state_);
}

void PageCanvas::restore_state() {
    if (saved_.empty()) {
        throw std::logic_error("restore_state without save_state");
    }
    state_ = std::move(saved_.back());
    saved_.pop_back();
}

void PageCanvas::set_stroke_colour(Colour colour) {
    state_.stroke = colour;
}

void PageCanvas::set_line_width(double width) {
    state_.line_width = width;
}

void PageCanvas::set_font(const std::string& face, double size) {
    // Checked before the state changes, so a refused face leaves the previous font in place.
    if (!is_face_(face)) {
        throw Error(format_translated("the face \"{}\" has not been registered", face));
    }
    state_.face = face;
    state_.font_size = size;
}

void PageCanvas::line(double x0, double y0, double x1, double y1) {
    decoration_.ops.emplace_back(
        LineOp{x0, y0, x1, y1, state_.line_width, state_.stroke, LineCap::Butt});
}

void PageCanvas::draw_png(std::shared_ptr<const std::string> png, double x, double y, double width,
                          double height) {
    // Only the second pointer, for encoded bytes, is passed here; draw_image passes only the
    // first.
    decoration_.ops.emplace_back(ImageOp{nullptr, std::move(png), x, y, width, height});
}

void PageCanvas::draw_image(std::shared_ptr<const Image> image, double x, double y, double width,
                            double height) {
    decoration_.ops.emplace_back(ImageOp{std::move(image), nullptr, x, y, width, height});
}

}  // namespace tebrio::pdf
