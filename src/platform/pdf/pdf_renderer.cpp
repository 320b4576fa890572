#include "platform/pdf/pdf_renderer.h"

#include <cairo-pdf.h>

#include <string>

#include "platform/pdf/error.h"
#include "platform/pdf/png_image.h"

namespace tebrio::pdf {
namespace {

cairo_line_cap_t cairo_cap(LineCap cap) {
    return cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT;
}

}  // namespace

PdfRenderer::PdfRenderer(Sink sink, double page_width, double page_height,
                         const std::vector<std::shared_ptr<FontFile>>& faces)
    : sink_(std::move(sink)),
      page_width_(page_width),
      page_height_(page_height),
      faces_(faces),
      surface_(
          cairo_pdf_surface_create_for_stream(&PdfRenderer::write, this, page_width, page_height)),
      cr_(cairo_create(surface_.get())),
      font_options_(cairo_font_options_create()) {
    // Glyph positions are ours, from the font's unhinted advances; hinting has no place in
    // a PDF.
    cairo_font_options_set_hint_metrics(font_options_.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(font_options_.get(), CAIRO_HINT_STYLE_NONE);
    check("starting the document");
}

PdfRenderer::~PdfRenderer() {
    // Whatever cairo still writes while being torn down after a failure goes nowhere.
    sink_ = [](const unsigned char*, std::size_t) { return true; };
    cr_.reset();
    surface_.reset();
}

cairo_status_t PdfRenderer::write(void* closure, const unsigned char* data, unsigned int length) {
    const PdfRenderer& self = *static_cast<const PdfRenderer*>(closure);
    return self.sink_(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void PdfRenderer::check(const char* step) const {
    cairo_status_t status = cairo_surface_status(surface_.get());
    if (status == CAIRO_STATUS_SUCCESS && cr_) {
        status = cairo_status(cr_.get());
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Error(std::string(step) + " failed: " + cairo_status_to_string(status));
    }
}

SurfacePtr PdfRenderer::record(const std::function<void(cairo_t*)>& draw) const {
    // Unbounded, so that a text running past its table is not cut off.
    SurfacePtr surface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    CairoPtr cr(cairo_create(surface.get()));
    draw(cr.get());
    cairo_status_t status = cairo_status(cr.get());
    if (status == CAIRO_STATUS_SUCCESS) {
        status = cairo_surface_status(surface.get());
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Error(std::string("recording a drawing failed: ") + cairo_status_to_string(status));
    }
    return surface;
}

cairo_surface_t* PdfRenderer::image(const std::shared_ptr<const std::string>& png) {
    auto [at, inserted] = images_.try_emplace(png.get());
    if (inserted) {
        try {
            at->second = {png, decode_png(*png)};
        } catch (...) {
            images_.erase(at);
            throw;
        }
    }
    return at->second.surface.get();
}

cairo_scaled_font_t* PdfRenderer::scaled_font(FaceId face, double size) {
    ScaledFontPtr& font = scaled_fonts_[{face, size}];
    if (!font) {
        cairo_matrix_t font_matrix;
        cairo_matrix_t identity;
        cairo_matrix_init_scale(&font_matrix, size, size);
        cairo_matrix_init_identity(&identity);
        font.reset(cairo_scaled_font_create(faces_.at(face)->cairo_face(), &font_matrix, &identity,
                                            font_options_.get()));
        const cairo_status_t status = cairo_scaled_font_status(font.get());
        if (status != CAIRO_STATUS_SUCCESS) {
            font.reset();
            throw Error(std::string("preparing the font failed: ") +
                        cairo_status_to_string(status));
        }
    }
    return font.get();
}

// `base` is cairo's y of the drawing's origin: cairo's y runs down from the top.
void PdfRenderer::draw_lines(cairo_t* cr, const std::vector<LineOp>& lines, double dx,
                             double base) {
    const LineOp* style = nullptr;
    for (const LineOp& line : lines) {
        // Lines of one look go into one path and one stroke.
        if (!style || line.width != style->width || !(line.colour == style->colour) ||
            line.cap != style->cap) {
            if (style) {
                cairo_stroke(cr);
            }
            cairo_set_source_rgb(cr, line.colour.r, line.colour.g, line.colour.b);
            cairo_set_line_width(cr, line.width);
            cairo_set_line_cap(cr, cairo_cap(line.cap));
            style = &line;
        }
        cairo_move_to(cr, dx + line.x0, base - line.y0);
        cairo_line_to(cr, dx + line.x1, base - line.y1);
    }
    if (style) {
        cairo_stroke(cr);
    }
}

void PdfRenderer::draw_texts(cairo_t* cr, const std::vector<TextOp>& texts, double dx,
                             double base) {
    if (texts.empty()) {
        return;
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_scaled_font_t* current = nullptr;
    for (const TextOp& text : texts) {
        cairo_scaled_font_t* font = scaled_font(text.face, text.size);
        if (font != current) {
            cairo_set_scaled_font(cr, font);
            current = font;
        }
        faces_.at(text.face)->glyphs(text.text, text.size, dx + text.x, base - text.y, glyphs_);
        if (!glyphs_.empty()) {
            cairo_show_glyphs(cr, glyphs_.data(), static_cast<int>(glyphs_.size()));
        }
    }
}

void PdfRenderer::paint_decoration(const Decoration& decoration) {
    if (decoration.metadata && decoration.metadata != metadata_) {
        const Metadata& m = *decoration.metadata;
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_AUTHOR, m.author.c_str());
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_SUBJECT,
                                       m.subject.c_str());
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE, m.title.c_str());
        metadata_ = decoration.metadata;
    }
    if (decoration.ops.empty()) {
        return;
    }
    if (!decoration_surface_ || decoration.ops != decoration_.ops) {
        decoration_surface_ = record([&](cairo_t* cr) {
            for (const CanvasOp& op : decoration.ops) {
                if (const LineOp* line = std::get_if<LineOp>(&op)) {
                    draw_lines(cr, {*line}, 0, page_height_);
                    continue;
                }
                const ImageOp& box = std::get<ImageOp>(op);
                cairo_surface_t* picture = image(box.png);
                const int w = cairo_image_surface_get_width(picture);
                const int h = cairo_image_surface_get_height(picture);
                if (w <= 0 || h <= 0) {
                    continue;
                }
                cairo_save(cr);
                cairo_translate(cr, box.x, page_height_ - box.y - box.height);
                cairo_scale(cr, box.width / w, box.height / h);
                cairo_set_source_surface(cr, picture, 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
            }
        });
        decoration_ = decoration;
    }
    cairo_set_source_surface(cr_.get(), decoration_surface_.get(), 0, 0);
    cairo_paint(cr_.get());
}

void PdfRenderer::render_page(const Decoration& decoration, const Page& page) {
    cairo_t* cr = cr_.get();
    paint_decoration(decoration);

    // Shared forms first, then the page's own lines and texts, so that all texts of the page
    // stand together in the content stream.
    for (const PlacedTable& placed : page.tables) {
        if (!placed.repeated) {
            continue;
        }
        const TableDrawing& drawing = *placed.drawing;
        auto [at, inserted] = forms_.try_emplace(&drawing);
        if (inserted) {
            at->second.drawing = placed.drawing;
            at->second.surface = record([&](cairo_t* form) {
                draw_lines(form, drawing.lines, 0, drawing.height);
                draw_texts(form, drawing.texts, 0, drawing.height);
            });
        }
        cairo_set_source_surface(cr, at->second.surface.get(), placed.x,
                                 page_height_ - placed.y - drawing.height);
        cairo_paint(cr);
    }
    for (const PlacedTable& placed : page.tables) {
        if (!placed.repeated) {
            draw_lines(cr, placed.drawing->lines, placed.x, page_height_ - placed.y);
        }
    }
    for (const PlacedTable& placed : page.tables) {
        if (!placed.repeated) {
            draw_texts(cr, placed.drawing->texts, placed.x, page_height_ - placed.y);
        }
    }
    cairo_show_page(cr);
    check("writing a page");
}

void PdfRenderer::finish() {
    cr_.reset();
    cairo_surface_finish(surface_.get());
    check("completing the document");
}

}  // namespace tebrio::pdf
