#pragma once
// Plays laid-out pages onto a cairo PDF surface.
//
// What makes a long document cheap with cairo 1.16: a recorded drawing painted on a page
// becomes one shared form in the file, but cairo examines its whole content again at every
// paint, and a paint of its own costs as much as a short text; a text drawn directly costs
// far more than the same text inside a form. So what stays the same from page to page goes
// into one recorded drawing: the decoration together with the repeated tables (those that
// the flow holds more than once) that stand where they stood on the page before. Each such
// arrangement is recorded once and painted on every page that repeats it, the page holding a
// single `Do`. Any other repeated table is a form of its own. The rest of the page is drawn
// directly, its texts gathered into one glyph run per font and size. An image is decoded
// once and stored once.

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/pdf/cairo_handles.h"
#include "platform/pdf/drawing.h"
#include "platform/pdf/font_file.h"
#include "platform/pdf/page_canvas.h"

namespace tebrio::pdf {

class PdfRenderer {
  public:
    // Receives the bytes of the file in order; returns false when they cannot be written.
    using Sink = std::function<bool(const unsigned char* data, std::size_t size)>;

    // `faces` are the document's faces by FaceId; they must outlive the renderer.
    PdfRenderer(Sink sink, double page_width, double page_height,
                const std::vector<std::shared_ptr<FontFile>>& faces);
    ~PdfRenderer();
    PdfRenderer(const PdfRenderer&) = delete;
    PdfRenderer& operator=(const PdfRenderer&) = delete;

    // Draws one page: the decoration beneath, then the tables. Throws pdf::Error with
    // cairo's reason when drawing or writing fails.
    void render_page(const Decoration& decoration, const Page& page);
    // Writes the rest of the file. Throws pdf::Error as render_page.
    void finish();

  private:
    // The part of a page that other pages may repeat: the decoration (by its version) and
    // the repeated tables with their places.
    struct Arrangement {
        int decoration = 0;
        std::vector<PlacedTable> tables;
        bool operator==(const Arrangement& o) const;
    };
    struct ArrangementHash {
        std::size_t operator()(const Arrangement& a) const;
    };
    struct Form {
        std::shared_ptr<const TableDrawing> drawing;  // keeps the key alive
        SurfacePtr surface;
    };
    struct CachedImage {
        std::shared_ptr<const std::string> png;  // keeps the key alive
        SurfacePtr surface;
    };

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);
    void check(const char* step) const;
    SurfacePtr record(const std::function<void(cairo_t*)>& draw) const;
    void paint(cairo_surface_t* form, double x, double y);
    cairo_surface_t* image(const std::shared_ptr<const std::string>& png);
    cairo_scaled_font_t* scaled_font(FaceId face, double size);
    void take_decoration(const Decoration& decoration);
    void draw_decoration(cairo_t* cr);
    void paint_form(const PlacedTable& placed);
    void paint_arrangement(const Arrangement& arrangement);
    void draw_lines(cairo_t* cr, const std::vector<LineOp>& lines, double dx, double base);
    // Texts are gathered into one run per font and size and shown with one call per run,
    // whatever their order.
    void add_texts(const std::vector<TextOp>& texts, double dx, double base);
    void show_runs(cairo_t* cr);

    Sink sink_;
    double page_width_;
    double page_height_;
    const std::vector<std::shared_ptr<FontFile>>& faces_;
    SurfacePtr surface_;
    CairoPtr cr_;
    FontOptionsPtr font_options_;
    std::map<std::pair<FaceId, double>, ScaledFontPtr> scaled_fonts_;
    std::unordered_map<const std::string*, CachedImage> images_;
    std::unordered_map<const TableDrawing*, Form> forms_;
    std::unordered_map<Arrangement, SurfacePtr, ArrangementHash> arrangements_;
    std::vector<PlacedTable> previous_repeated_;
    Decoration decoration_;
    int decoration_version_ = 0;
    SurfacePtr decoration_surface_;
    std::optional<Metadata> metadata_;
    struct Run {
        cairo_scaled_font_t* font = nullptr;
        std::vector<cairo_glyph_t> glyphs;
    };
    std::vector<Run> runs_;
};

}  // namespace tebrio::pdf
