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
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/code_book.h"
#include "pdf/deflater.h"
#include "pdf/drawing.h"
#include "pdf/font_embedding.h"
#include "pdf/font_file.h"
#include "pdf/object_writer.h"
#include "pdf/page_canvas.h"

namespace tebrio::pdf {

class ContentStream;
class SheetTurn;

class PdfRenderer {
  public:
    using Sink = ObjectWriter::Sink;

    // `faces` are the document's faces by FaceId; they must outlive the renderer, and are
    // used only under `fonts_mutex` when one is given (the renderer's own otherwise). Throws
    // pdf::Error when the sink refuses the header.
    PdfRenderer(Sink sink, double page_width, double page_height,
                const std::vector<std::shared_ptr<FontFile>>& faces,
                std::mutex* fonts_mutex = nullptr);
    ~PdfRenderer();
    PdfRenderer(const PdfRenderer&) = delete;
    PdfRenderer& operator=(const PdfRenderer&) = delete;

    // Draws one page: the decoration beneath, then the tables. Throws pdf::Error.
    void render_page(const Decoration& decoration, const Page& page);
    // Writes the fonts, the shared objects and the cross-reference stream. Throws pdf::Error.
    void finish();
    // Starts cutting the subsets of the faces as they are now, on a thread of their own, for
    // finish() to take when a face has handed out no code since (it cuts its own otherwise).
    // Once every character of the texts has its code, this is the work of finishing done
    // while the pages are made.
    void cut_faces_ahead();

    // Pages made on several threads go in three steps, which render_page takes one after
    // the other: the decoration, in page order; the page, on any thread; the page written,
    // in page order.
    struct PageDecoration {
        int version = 0;
        std::shared_ptr<const std::vector<CanvasOp>> ops;
    };
    PageDecoration take_decoration(const Decoration& decoration);

    struct PreparedPage {
        std::string content;  // compressed once prepare() is done with it
        // What the page adds to the file beyond its content, in the order it was met.
        std::vector<std::function<void()>> steps;
    };
    // Encodes the page with one worker's `codes` and `deflater`; whatever the file hands out
    // in order (a code, a form) waits for `turn`, which is given back before the content is
    // compressed. Throws pdf::Error.
    PreparedPage prepare(const PageDecoration& decoration, const Page& page,
                         CodeBook::Reader& codes, Deflater& deflater, SheetTurn& turn);
    // Writes a prepared page after the one before it. Throws pdf::Error.
    void commit(PreparedPage& page);

    // A reader of the codes for one worker thread.
    CodeBook::Reader code_reader() { return CodeBook::Reader(codes_); }

  private:
    struct CachedImage {
        std::shared_ptr<const void> keep;  // holds the key's object alive
        std::string name;
    };
    struct Form {
        std::shared_ptr<const TableDrawing> drawing;
        std::string name;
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

    // What a page in its making works with.
    struct Making {
        CodeBook::Reader& codes;
        Deflater& deflater;
        SheetTurn& turn;
        PreparedPage& out;
        std::vector<bool> faces_used;
    };
    ContentStream content(Making& making);
    // Has `face` get its font object once a text has codes in it.
    void take_face(Making& making, FaceId face, const std::string& codes);
    // Paints what the page repeats into `stream`. Without `making` (and so without the turn)
    // it only looks forms up, and returns false when one would have to be made.
    bool paint_repeated(ContentStream& stream, const PageDecoration& decoration, const Page& page,
                        Making* making);
    const std::string* image(const ImageOp& op, Making* making);
    const std::string* form(const std::shared_ptr<const TableDrawing>& drawing, Making* making);
    bool draw_decoration(ContentStream& stream, const std::vector<CanvasOp>& ops, Making* making);
    const std::string* decoration_form(const PageDecoration& decoration, Making* making);
    std::string new_form(const std::string& content, Making& making);
    void put_form(int object, const std::string& compressed);

    Deflater deflater_;
    // By FaceId, what cut_faces_ahead() started; a failure there is left to finish().
    std::vector<std::future<std::optional<CutFace>>> cut_ahead_;
    // For the object streams and the cross-reference stream, packed on the thread that writes
    // while the workers wait for it: the fastest.
    Deflater packing_{Deflater::kFastest};
    ObjectWriter writer_;
    double page_width_;
    double page_height_;
    const std::vector<std::shared_ptr<FontFile>>& faces_;
    std::mutex own_fonts_mutex_;
    std::mutex& fonts_mutex_;
    CodeBook codes_;
    CodeBook::Reader own_codes_;     // for render_page
    std::vector<int> font_objects_;  // by FaceId, 0 while the face is unused
    int resources_;
    int pages_;
    std::vector<int> kids_;
    // A page's own object, made anew for each on the writing thread: kept for its room.
    std::string page_object_;
    struct Resource {
        std::string name;
        int object = 0;
    };
    std::vector<Resource> xobjects_;  // as they are written
    std::optional<Metadata> metadata_;
    std::vector<CanvasOp> decoration_ops_;
    std::shared_ptr<const std::vector<CanvasOp>> decoration_shared_;
    int decoration_version_ = 0;

    // What pages share, looked up by every page and added to in a page's turn only.
    std::mutex shared_mutex_;
    std::size_t xobject_names_ = 0;
    std::unordered_map<const void*, CachedImage> images_;
    std::unordered_map<const TableDrawing*, Form> forms_;
    std::map<int, std::string> decoration_forms_;  // by version
    std::unordered_map<Arrangement, std::string, ArrangementHash> arrangements_;
};

}  // namespace tebrio::pdf
