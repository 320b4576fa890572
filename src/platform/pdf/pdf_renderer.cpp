/*
 * Draws pages of placed tables into a PDF that cairo streams to a sink. Drawings that recur, such
 * as the decoration and repeated tables, are recorded once as forms and painted again on later
 * pages, while a page's own tables are drawn directly. For each page, render_page takes over the
 * decoration, paints the forms, then adds the page's own lines and texts. Texts gather in runs_,
 * one run per font, until show_runs empties it. After the last page, finish completes the
 * document. Page coordinates run up from the bottom and cairo's run down, so y is flipped on the
 * way.
 */
#include "platform/pdf/pdf_renderer.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/pdf/error.h"
#include "platform/pdf/hash_mix.h"
#include "platform/pdf/png_image.h"
#include "platform/translate.h"

namespace tebrio::pdf {
namespace {

// Each arrangement costs one form in the file. A flow whose pages repeat one another in many
// different ways gets this many; its other pages paint the parts one by one.
constexpr std::size_t kMaxArrangements = 64;

// From this width on, a straight line is drawn as a filled rectangle (see draw_lines).
constexpr double kFilledLineWidth = 0.25;

// Drawings are compared by identity and positions exactly; an equal drawing held in another object
// counts as different.
bool same_place(const PlacedTable& a, const PlacedTable& b) {
    return a.drawing == b.drawing && a.x == b.x && a.y == b.y;
}

cairo_line_cap_t cairo_cap(LineCap cap) {
    return cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT;
}

}  // namespace

bool PdfRenderer::Arrangement::operator==(const Arrangement& o) const {
    if (decoration != o.decoration || tables.size() != o.tables.size()) {
        return false;
    }
    return std::equal(tables.begin(), tables.end(), o.tables.begin(), same_place);
}

// Mixes the same fields that operator== compares, so equal arrangements hash alike. The order of
// the tables counts in both.
std::size_t PdfRenderer::ArrangementHash::operator()(const Arrangement& a) const {
    std::size_t seed = static_cast<std::size_t>(a.decoration);
    for (const PlacedTable& placed : a.tables) {
        hash_mix(seed, std::hash<const TableDrawing*>()(placed.drawing.get()));
        hash_mix(seed, std::hash<double>()(placed.x));
        hash_mix(seed, std::hash<double>()(placed.y));
    }
    return seed;
}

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
    // cairo's create functions return objects in an error state rather than null, so one check
    // here covers them.
    check(tr_noop("starting the document"));
}

PdfRenderer::~PdfRenderer() {
    // Whatever cairo still writes while being torn down after a failure goes nowhere.
    sink_ = [](const unsigned char*, std::size_t) { return true; };
    // Reset here and not left to the members' own destruction, so that cairo's last writes still
    // find a working sink_.
    cr_.reset();
    surface_.reset();
}

// A sink that returns false puts the surface into an error state, which the next check turns into
// an exception.
cairo_status_t PdfRenderer::write(void* closure, const unsigned char* data, unsigned int length) {
    const PdfRenderer& self = *static_cast<const PdfRenderer*>(closure);
    return self.sink_(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// cairo's errors stick: once one occurs, later calls do nothing and the status stays. One check
// after a whole step therefore finds a failure anywhere in it. cr_ is empty once finish has begun.
void PdfRenderer::check(const char* step) const {
    cairo_status_t status = cairo_surface_status(surface_.get());
    if (status == CAIRO_STATUS_SUCCESS && cr_) {
        status = cairo_status(cr_.get());
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Error(format_translated("{} failed: {}", tr(step), cairo_status_to_string(status)));
    }
}

// Runs `draw` on a recording surface, which keeps the operations and not pixels, so it can be
// painted on many pages. Throws if any operation in it failed.
SurfacePtr PdfRenderer::record(const std::function<void(cairo_t*)>& draw) const {
    // Bounded, since cairo measures the ink of an unbounded drawing at every paint; bounded
    // far beyond the page, since a text running past its table must not be cut off.
    const cairo_rectangle_t extents{-page_width_, -page_height_, 3 * page_width_, 3 * page_height_};
    SurfacePtr surface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
    CairoPtr cr(cairo_create(surface.get()));
    draw(cr.get());
    cairo_status_t status = cairo_status(cr.get());
    if (status == CAIRO_STATUS_SUCCESS) {
        status = cairo_surface_status(surface.get());
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Error(
            format_translated("recording a drawing failed: {}", cairo_status_to_string(status)));
    }
    return surface;
}

// (x, y) is where the form's own origin lands, in cairo's coordinates.
void PdfRenderer::paint(cairo_surface_t* form, double x, double y) {
    cairo_set_source_surface(cr_.get(), form, x, y);
    cairo_paint(cr_.get());
}

// Decodes a picture at first use. The key is the address of its bytes, so the same object is
// decoded once, while equal bytes in another object are decoded again.
cairo_surface_t* PdfRenderer::image(const std::shared_ptr<const std::string>& png) {
    auto [at, inserted] = images_.try_emplace(png.get());
    if (inserted) {
        try {
            at->second = {png, decode_png(*png)};
        } catch (...) {
            // Without this an entry with no surface would stay and be returned as a picture next
            // time.
            images_.erase(at);
            throw;
        }
    }
    return at->second.surface.get();
}

// One scaled font per face and size, so add_texts can tell fonts apart by pointer alone. An
// unknown face makes at() throw.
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
            // Emptied so that a later call tries again and does not return the broken font.
            font.reset();
            throw Error(
                format_translated("preparing the font failed: {}", cairo_status_to_string(status)));
        }
    }
    return font.get();
}

// `base` is cairo's y of the drawing's origin: cairo's y runs down from the top.
void PdfRenderer::draw_lines(cairo_t* cr, const std::vector<LineOp>& lines, double dx,
                             double base) {
    // Lines of one look go into one path. A line across or along the page that is wide
    // enough to show as an area is that area filled: cairo measures a stroke's exact outline
    // every time a page paints the form that holds it, a filled rectangle only by its corners.
    // Hairlines stay strokes, which viewers never let vanish.
    const LineOp* style = nullptr;
    bool filling = false;
    const auto finish = [&] {
        if (style) {
            // Both calls use up the current path, so the next group starts with an empty one.
            filling ? cairo_fill(cr) : cairo_stroke(cr);
        }
    };
    for (const LineOp& line : lines) {
        const bool straight = line.x0 == line.x1 || line.y0 == line.y1;
        const bool fill = straight && line.width >= kFilledLineWidth;
        // Only neighbours are grouped: a look that comes back after another starts a new path,
        // which keeps the painting order.
        if (!style || line.width != style->width || !(line.colour == style->colour) ||
            line.cap != style->cap || fill != filling) {
            finish();
            cairo_set_source_rgb(cr, line.colour.r, line.colour.g, line.colour.b);
            cairo_set_line_width(cr, line.width);
            cairo_set_line_cap(cr, cairo_cap(line.cap));
            style = &line;
            filling = fill;
        }
        const double x0 = dx + line.x0, y0 = base - line.y0;
        const double x1 = dx + line.x1, y1 = base - line.y1;
        if (!fill) {
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
            continue;
        }
        // A line of width 2 from (10, 50) to (110, 50) with square caps and base 800 becomes a
        // rectangle at (9, 749), 102 wide and 2 high. A butt cap adds nothing at the ends, so the
        // width would be 100.
        const double half = line.width / 2;
        const double end = line.cap == LineCap::Square ? half : 0;
        if (y0 == y1) {
            cairo_rectangle(cr, std::min(x0, x1) - end, y0 - half, std::abs(x1 - x0) + 2 * end,
                            line.width);
        } else {
            cairo_rectangle(cr, x0 - half, std::min(y0, y1) - end, line.width,
                            std::abs(y1 - y0) + 2 * end);
        }
    }
    finish();
}

// Collects glyphs without drawing them. Texts of one font join one run even when other fonts come
// between them, so show_runs needs one call per font.
void PdfRenderer::add_texts(const std::vector<TextOp>& texts, double dx, double base) {
    Run* run = nullptr;
    for (const TextOp& text : texts) {
        cairo_scaled_font_t* font = scaled_font(text.face, text.size);
        if (!run || run->font != font) {
            // Looked up afresh at each change of font; a pointer kept from before could dangle
            // once emplace_back has moved the runs.
            run = nullptr;
            for (Run& open : runs_) {
                if (open.font == font) {
                    run = &open;
                }
            }
            if (!run) {
                run = &runs_.emplace_back(Run{font, {}});
            }
        }
        faces_.at(text.face)->append_glyphs(text.text, text.size, dx + text.x, base - text.y,
                                            run->glyphs);
    }
}

// Draws the collected texts in black and empties runs_. Forms and the page share that list, so it
// must be empty when a recording starts, or texts collected for the page would end up in the form.
void PdfRenderer::show_runs(cairo_t* cr) {
    if (runs_.empty()) {
        return;
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const Run& run : runs_) {
        if (!run.glyphs.empty()) {
            cairo_set_scaled_font(cr, run.font);
            cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
        }
    }
    runs_.clear();
}

void PdfRenderer::take_decoration(const Decoration& decoration) {
    // Set again only when it changes; a decoration without metadata leaves the earlier values in
    // place.
    if (decoration.metadata && decoration.metadata != metadata_) {
        const Metadata& m = *decoration.metadata;
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_AUTHOR, m.author.c_str());
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_SUBJECT,
                                       m.subject.c_str());
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE, m.title.c_str());
        metadata_ = decoration.metadata;
    }
    if (decoration.ops != decoration_.ops) {
        decoration_.ops = decoration.ops;
        decoration_surface_.reset();
        // The version is part of each arrangement's key, so forms recorded with the old decoration
        // no longer match. They stay in the map and still count towards kMaxArrangements.
        ++decoration_version_;
    }
}

void PdfRenderer::draw_decoration(cairo_t* cr) {
    // Neighbouring lines go into one stroke.
    std::vector<LineOp> lines;
    for (const CanvasOp& op : decoration_.ops) {
        if (const LineOp* line = std::get_if<LineOp>(&op)) {
            lines.push_back(*line);
            continue;
        }
        // The lines gathered so far go down before the picture, so that the operations keep their
        // order.
        draw_lines(cr, lines, 0, page_height_);
        lines.clear();
        const ImageOp& box = std::get<ImageOp>(op);
        cairo_surface_t* picture = image(box.png);
        const int w = cairo_image_surface_get_width(picture);
        const int h = cairo_image_surface_get_height(picture);
        // Nothing to show, and a picture without width or height would mean dividing by zero
        // below.
        if (w <= 0 || h <= 0 || box.width <= 0 || box.height <= 0) {
            continue;
        }
        cairo_save(cr);
        // The box's y is its lower edge, while cairo places a picture by its top left corner: on a
        // page 800 high, a box at y = 700 with height 50 starts 50 below the top.
        cairo_translate(cr, box.x, page_height_ - box.y - box.height);
        // From pixels to page units: a picture 200 pixels wide in a box of 100 is scaled by 0.5.
        // Width and height scale separately, so the picture fills the box whatever its
        // proportions.
        cairo_scale(cr, box.width / w, box.height / h);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    draw_lines(cr, lines, 0, page_height_);
}

// Paints one table through its own form, recorded the first time the drawing is seen. The form
// does not depend on the place, so a table that moves from page to page reuses it.
void PdfRenderer::paint_form(const PlacedTable& placed) {
    const TableDrawing& drawing = *placed.drawing;
    auto [at, inserted] = forms_.try_emplace(&drawing);
    if (inserted) {
        at->second.drawing = placed.drawing;
        at->second.surface = record([&](cairo_t* form) {
            draw_lines(form, drawing.lines, 0, drawing.height);
            add_texts(drawing.texts, 0, drawing.height);
            show_runs(form);
        });
    }
    // Inside the form, the table's origin lies at cairo's y = drawing.height. Adding this offset
    // brings it to page_height_ - placed.y, where a directly drawn table has it.
    paint(at->second.surface.get(), placed.x, page_height_ - placed.y - drawing.height);
}

// Paints the decoration and the tables that stayed in place as one form. A known arrangement is
// reused and a new one recorded while there is room; past the limit the parts are painted through
// their own forms, with the same content.
void PdfRenderer::paint_arrangement(const Arrangement& arrangement) {
    if (decoration_.ops.empty() && arrangement.tables.empty()) {
        return;
    }
    auto known = arrangements_.find(arrangement);
    if (known == arrangements_.end() && arrangements_.size() < kMaxArrangements) {
        SurfacePtr form = record([&](cairo_t* rec) {
            draw_decoration(rec);
            // All the tables' lines in page coordinates, so that lines of one look make one
            // stroke.
            std::vector<LineOp> lines;
            for (const PlacedTable& placed : arrangement.tables) {
                // A copy, since the drawing is shared and must keep its own coordinates.
                for (LineOp line : placed.drawing->lines) {
                    line.x0 += placed.x;
                    line.x1 += placed.x;
                    line.y0 += placed.y;
                    line.y1 += placed.y;
                    lines.push_back(line);
                }
            }
            draw_lines(rec, lines, 0, page_height_);
            for (const PlacedTable& placed : arrangement.tables) {
                add_texts(placed.drawing->texts, placed.x, page_height_ - placed.y);
            }
            show_runs(rec);
        });
        known = arrangements_.emplace(arrangement, std::move(form)).first;
    }
    if (known != arrangements_.end()) {
        paint(known->second.get(), 0, 0);
        return;
    }
    // No form for this arrangement and no room for another: the decoration comes first, then the
    // tables, as in the combined form.
    if (!decoration_.ops.empty()) {
        if (!decoration_surface_) {
            decoration_surface_ = record([this](cairo_t* cr) { draw_decoration(cr); });
        }
        paint(decoration_surface_.get(), 0, 0);
    }
    for (const PlacedTable& placed : arrangement.tables) {
        paint_form(placed);
    }
}

// Pages must come in order, since each is compared with the one before. A header at the same place
// on three pages is painted by its own form on the first, joins the arrangement recorded on the
// second, and is reused with it on the third.
void PdfRenderer::render_page(const Decoration& decoration, const Page& page) {
    cairo_t* cr = cr_.get();
    // Comes first, because the arrangement's key below uses the decoration's version.
    take_decoration(decoration);

    // The repeated tables that stood at the same places on the page before join the
    // decoration; the others are painted one by one.
    Arrangement arrangement{decoration_version_, {}};
    std::vector<PlacedTable> repeated;
    std::vector<const PlacedTable*> moved;
    for (const PlacedTable& placed : page.tables) {
        if (!placed.repeated) {
            continue;
        }
        repeated.push_back(placed);
        const bool stayed =
            std::any_of(previous_repeated_.begin(), previous_repeated_.end(),
                        [&](const PlacedTable& before) { return same_place(before, placed); });
        if (stayed) {
            arrangement.tables.push_back(placed);
        } else {
            // Points into page.tables, which does not change during this call.
            moved.push_back(&placed);
        }
    }
    // The forms are painted before the page's own texts are collected, since recording a form uses
    // runs_ as well.
    paint_arrangement(arrangement);
    for (const PlacedTable* placed : moved) {
        paint_form(*placed);
    }
    // Holds just this page's repeated tables: one that skips a page counts as moved when it
    // returns.
    previous_repeated_ = std::move(repeated);

    // The page's own lines and texts, all texts together in the content stream.
    for (const PlacedTable& placed : page.tables) {
        if (!placed.repeated) {
            draw_lines(cr, placed.drawing->lines, placed.x, page_height_ - placed.y);
        }
    }
    for (const PlacedTable& placed : page.tables) {
        if (!placed.repeated) {
            add_texts(placed.drawing->texts, placed.x, page_height_ - placed.y);
        }
    }
    show_runs(cr);
    // Ends this page; what is drawn next goes onto a new one.
    cairo_show_page(cr);
    check(tr_noop("writing a page"));
}

// Must come after the last page, as render_page needs cr_. Finishing makes cairo write the rest of
// the file through the sink, so the check afterwards also catches a failed last write.
void PdfRenderer::finish() {
    cr_.reset();
    cairo_surface_finish(surface_.get());
    check(tr_noop("completing the document"));
}

}  // namespace tebrio::pdf
