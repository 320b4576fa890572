#pragma once
// A PDF document of flowing tables: registered faces, a flow of tables and page breaks,
// and a callback that decorates every page before its tables are drawn.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/drawing.h"
#include "pdf/flow_layout.h"
#include "pdf/font_lookup.h"
#include "pdf/page_canvas.h"
#include "pdf/text_runs.h"

namespace tebrio::pdf {

class PdfRenderer;

class FontFile;
class SheetTurn;

// What one worker thread has measured, so that the document's own look-ups, which every
// thread shares under a lock, are made only for what the worker meets for the first time. A
// text of plain characters (below U+0590, set one by one in the cell face: nearly every text
// of a meet) is measured from the worker's own widths of its characters, without the lock and
// without being kept; any other text is kept with its width and runs.
class TextMemo {
  public:
    TextMemo() = default;
    TextMemo(const TextMemo&) = delete;
    TextMemo& operator=(const TextMemo&) = delete;

  private:
    friend class Document;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    static constexpr char32_t kPlainEnd = 0x0590;
    // The width at 1 point of each plain character in the cell face; NaN for a character not
    // met yet or not plain.
    std::optional<std::array<double, kPlainEnd>> plain_;
    // The plain text measured last and its width at 1 point: a text is measured and then
    // split, and a text that does not fit is measured again at smaller sizes.
    std::string last_plain_;
    double last_plain_width_ = 0;
    std::unordered_map<std::string, double, Hash, std::equal_to<>> advances_;
    // Empty for a text drawn as one run of the cell face.
    std::unordered_map<std::string, std::optional<std::vector<TextRun>>, Hash, std::equal_to<>>
        runs_;
};

class Document {
  public:
    // Characters that the cell face lacks are set in faces that `fonts` finds (the system's
    // installed fonts when none is given), registered as the texts are laid out.
    explicit Document(PageGeometry geometry, std::unique_ptr<FontLookup> fonts = nullptr);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Reads the TrueType file now (`index` picks a face of a collection) and registers it
    // under `name`, replacing a face of that name. Faces are numbered (FaceId, the TextOp's
    // `face`) in the order of their first registration; the first one sets the cell texts.
    // Throws pdf::Error naming the path.
    void register_face(const std::string& name, const std::string& path, unsigned index = 0);
    // The same with a face read beforehand, which this document then owns: a face hands out
    // its codes to one file.
    void register_face(const std::string& name, std::shared_ptr<FontFile> font);
    // The number of a registered face, as TextOp::face holds it.
    FaceId face_id(const std::string& name) const { return face_ids_.at(name); }
    // The document's faces by FaceId.
    const std::vector<std::shared_ptr<FontFile>>& faces() const { return faces_; }
    bool has_face(const std::string& name) const;

    // Throws std::invalid_argument when the widths or heights do not fit the table's shape.
    // Tables of the same content are kept once, so the flow stays small and a renderer sees
    // them as one repeated table.
    void add_table(Table table);
    void add_table(TablePtr table);
    void add_page_break();

    const PageGeometry& geometry() const { return geometry_; }
    const Flow& flow() const { return flow_; }

    using PageBegin = std::function<void(PageCanvas& canvas)>;
    // Lays the flow out and writes the file, calling `page_begin` at the beginning of every
    // page. The file appears only when complete. Throws pdf::Error naming the file.
    void write(const std::string& path, const PageBegin& page_begin) const;

    // What the flow layout measures and places cell texts with, on the thread that writes
    // the file. Throws pdf::Error when no face has been registered.
    LayoutContext layout_context() const;
    // The same for a page made on a worker thread beside others: measured through the
    // worker's `memo`; a character that no page has met yet waits for the page's `turn`, so
    // that the faces for characters the cell face lacks are found in page order. Both must
    // outlive the context.
    LayoutContext worker_layout_context(TextMemo& memo, SheetTurn& turn) const;

    using PageSink = std::function<void(const Page& page)>;
    using PageSource = std::function<void(const PageSink& emit)>;
    // Writes the pages that `pages` hands to its sink one by one, as they are made, instead of
    // the flow; a source that gives none gives one page with the decoration only. Otherwise
    // as write(); what the source throws goes through, and no file is left.
    void write_pages(const std::string& path, const PageBegin& page_begin,
                     const PageSource& pages) const;

    // Makes page `index` of `count` with texts measured through `context`. Called on worker
    // threads, several pages at once, each index once; what it throws ends the file.
    using SheetMaker = std::function<Page(std::size_t index, const LayoutContext& context)>;
    // Hands every text that the pages will show to its visitor, in the pages' order; a text
    // may be left out where it has been given before.
    using TextSource = std::function<void(const std::function<void(std::string_view)>& visit)>;
    // Writes `count` pages (one with the decoration only when there are none) that `make`
    // lays out, laid out and encoded on every core and written in order: the file is the
    // same as if they were made one by one. The characters of `texts_ahead` get their faces
    // and codes first, in the order they first appear there (which should be the pages'), so
    // that pages seldom wait for one another to hand them out. Sheets are alike but for what
    // `make` lays out: `page_begin` is called once, and what it draws begins every sheet.
    // Otherwise as write().
    void write_sheets(const std::string& path, const PageBegin& page_begin, std::size_t count,
                      const SheetMaker& make, const TextSource& texts_ahead = {}) const;

  private:
    // Opens the file under a temporary name, gives `write` a renderer into it and the test
    // of a face's name that page canvases take, and gives the file its name once `write` has
    // finished the renderer; any failure ends with no file, told in the file's own words
    // where writing failed.
    void write_file(
        const std::string& path,
        const std::function<void(PdfRenderer& renderer,
                                 const std::function<bool(const std::string&)>& is_face)>& write)
        const;

    struct ContentHash {
        std::size_t operator()(const TablePtr& table) const;
    };
    struct ContentEqual {
        bool operator()(const TablePtr& a, const TablePtr& b) const { return same_content(*a, *b); }
    };
    struct StyleHash {
        std::size_t operator()(const std::shared_ptr<const Style>& style) const;
    };
    struct StyleEqual {
        bool operator()(const std::shared_ptr<const Style>& a,
                        const std::shared_ptr<const Style>& b) const {
            return *a == *b;
        }
    };

    TablePtr intern(TablePtr table);
    // Cell texts are set in the first face registered; the others are fallbacks.
    static constexpr FaceId kCellFace = 0;
    // The face of a character beyond ASCII, found when first met.
    FaceId face_of(char32_t c) const;
    // Finds the faces of the characters in `texts` and has `renderer` give them their codes.
    void learn_characters(PdfRenderer& renderer, const TextSource& texts) const;
    FaceId fallback_for(char32_t c) const;
    // True when `text` is not drawn as one run of the cell face; `runs` then holds its
    // runs with their advances.
    bool split(std::string_view text, std::vector<TextRun>& runs) const;
    double advance(std::string_view text) const;
    // Notes in `memo` the widths of the plain characters of `text`, whose faces have been
    // chosen. Called with the lock.
    void learn_plain(TextMemo& memo, std::string_view text) const;
    // The width at 1 point of a text of plain characters that `memo` knows, as advance() would
    // give it, to the bit; nothing for any other text.
    static std::optional<double> plain_advance(const TextMemo& memo, std::string_view text);
    // True when every character of `text` has had its face chosen. Called with the lock.
    bool faces_known(std::string_view text) const;
    // The lock taken, and given up for the turn first when `text` has a new character.
    std::unique_lock<std::mutex> lock_for(std::string_view text, SheetTurn& turn) const;

    PageGeometry geometry_;
    // Faces for characters beyond the cell face's are added while the pages are laid out,
    // which happens as the file is written; the renderer takes them as they come.
    mutable std::vector<std::shared_ptr<FontFile>> faces_;
    mutable std::unordered_map<std::string, FaceId> face_ids_;
    Flow flow_;
    std::unordered_set<TablePtr, ContentHash, ContentEqual> tables_;
    // By the caller's object, which is kept so that its address cannot come back for another.
    std::unordered_map<const Table*, std::pair<TablePtr, TablePtr>> seen_;
    std::unordered_set<std::shared_ptr<const Style>, StyleHash, StyleEqual> styles_;
    mutable std::unique_ptr<FontLookup> fonts_;
    // Every character beyond ASCII met so far, with its face; the cell face when it has the
    // character, or when no face has it (it then prints as the cell face's empty box).
    mutable std::unordered_map<char32_t, FaceId> face_of_;
    mutable std::vector<FaceId> fallbacks_;  // in the order they were found
    // Guards the faces, the look-ups above and every use of a face by pages made on worker
    // threads.
    mutable std::mutex fonts_mutex_;
};

}  // namespace tebrio::pdf
