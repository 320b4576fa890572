#pragma once
// Plays laid-out pages onto a cairo PDF surface.
//
// What makes a long document cheap: a table drawn several times is recorded once and
// painted as one shared form; the page decoration, the same on every page, likewise; an
// image is decoded once and stored once in the file; texts are drawn as glyphs from cached
// scaled fonts.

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
    cairo_surface_t* image(const std::shared_ptr<const std::string>& png);
    cairo_scaled_font_t* scaled_font(FaceId face, double size);
    void paint_decoration(const Decoration& decoration);
    void draw_lines(cairo_t* cr, const std::vector<LineOp>& lines, double dx, double base);
    void draw_texts(cairo_t* cr, const std::vector<TextOp>& texts, double dx, double base);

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
    Decoration decoration_;
    SurfacePtr decoration_surface_;
    std::optional<Metadata> metadata_;
    std::vector<cairo_glyph_t> glyphs_;
};

}  // namespace tebrio::pdf
