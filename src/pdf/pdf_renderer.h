#pragma once
// Plays laid-out pages into a PDF file of our own making.
//
// Every page names one resource dictionary and inherits one page size from the page tree;
// page objects and fonts go into object streams. What stays the same from page to page (the
// decoration with the tables that the flow holds more than once, at their places) is one
// form drawn once. The rest of a page (its own tables) goes into its content stream. A picture is
// stored once however often it is drawn; fonts are cut down to the glyphs used when the file is
// finished.

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/compression_pool.h"
#include "pdf/deflater.h"
#include "pdf/drawing.h"
#include "pdf/font_file.h"
#include "pdf/object_writer.h"
#include "pdf/page_canvas.h"

namespace tebrio::pdf {

class ContentStream;

class PdfRenderer {
  public:
    using Sink = ObjectWriter::Sink;

    // `faces` are the document's faces by FaceId; they must outlive the renderer. Throws
    // pdf::Error when the sink refuses the header.
    PdfRenderer(Sink sink, double page_width, double page_height,
                const std::vector<std::shared_ptr<FontFile>>& faces);
    ~PdfRenderer();
    PdfRenderer(const PdfRenderer&) = delete;
    PdfRenderer& operator=(const PdfRenderer&) = delete;

    // Draws one page: the decoration beneath, then the tables. Throws pdf::Error.
    void render_page(const Decoration& decoration, const Page& page);
    // Writes the fonts, the shared objects and the cross-reference stream. Throws pdf::Error.
    void finish();

  private:
    struct Resource {
        std::string name;
        int object = 0;
    };
    struct CachedImage {
        std::shared_ptr<const void> keep;  // holds the key's object alive
        Resource resource;
    };
    struct Form {
        std::shared_ptr<const TableDrawing> drawing;
        Resource resource;
    };

    // The decoration (by its version) and the repeated tables of a page with their places.
    struct Arrangement {
        int decoration = 0;
        std::vector<PlacedTable> tables;  // keeps the drawings, and so the key, alive
        bool operator==(const Arrangement& o) const;
    };
    struct ArrangementHash {
        std::size_t operator()(const Arrangement& a) const;
    };

    ContentStream content();
    // Gives `face` its font object once a text has codes in it.
    void take_face(FaceId face, const std::string& codes);
    const Resource& image(const ImageOp& op);
    const Resource& form(const std::shared_ptr<const TableDrawing>& drawing);
    void take_decoration(const Decoration& decoration);
    void draw_decoration(ContentStream& stream);
    const Resource& decoration_form();
    Resource new_form(const std::string& content);
    // Writes the page contents whose compression is done, in order; with `all`, waits for
    // every one.
    void write_compressed(bool all);
    void put_form(int object, const std::string& content);

    Deflater deflater_;
    ObjectWriter writer_;
    CompressionPool pool_;
    std::deque<int> waiting_;  // object numbers of the page contents being compressed
    double page_width_;
    double page_height_;
    const std::vector<std::shared_ptr<FontFile>>& faces_;
    std::vector<int> font_objects_;  // by FaceId, 0 while the face is unused
    int resources_;
    int pages_;
    std::vector<int> kids_;
    std::vector<Resource> xobjects_;
    std::unordered_map<const void*, CachedImage> images_;
    std::unordered_map<const TableDrawing*, Form> forms_;
    std::vector<CanvasOp> decoration_ops_;
    int decoration_version_ = 0;
    std::optional<Resource> decoration_;
    std::unordered_map<Arrangement, Resource, ArrangementHash> arrangements_;
    std::optional<Metadata> metadata_;
};

}  // namespace tebrio::pdf
