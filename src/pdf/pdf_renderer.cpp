/*
 * Turns laid-out pages into PDF objects that leave through a single ObjectWriter. A page passes
 * through take_decoration, prepare and commit. While preparing, nothing is written: each object
 * the page adds is queued as a closure in its steps, and commit runs them, so object numbers
 * follow the order of commits. The caches of pictures and forms are shared by the pages; they are
 * read and filled under shared_mutex_, and filled only after the page has taken its turn. finish()
 * comes last, because it writes the resource dictionary and page tree whose numbers the
 * constructor reserved and the pages already name.
 */
#include "pdf/pdf_renderer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <system_error>

#include "pdf/content_stream.h"
#include "pdf/error.h"
#include "pdf/font_embedding.h"
#include "pdf/hash_mix.h"
#include "pdf/number_text.h"
#include "pdf/png_image.h"
#include "pdf/sheet_turns.h"

namespace tebrio::pdf {
namespace {

// What a page's own content stream is made with: a sheet of cards takes about 2 KB, so most
// pages never grow it.
constexpr std::size_t kPageStreamRoom = 4096;

// Each arrangement costs one form in the file. A flow whose pages repeat one another in many
// different ways gets this many; its other pages paint the parts one by one.
constexpr std::size_t kMaxArrangements = 64;

// The generation is fixed at 0, so object 12 is written as "12 0 R".
void append_reference(std::string& out, int object) {
    append_integer(out, object);
    out += " 0 R";
}

// SOURCE_DATE_EPOCH, the convention of reproducible builds, makes two runs on the same data
// give the same bytes.
std::time_t creation_time() {
    if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH")) {
        const std::string_view text(fixed);
        long long seconds = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // The whole value must be a number: an empty text, "17x" or "-5" falls through to the
        // clock.
        if (!text.empty() && error == std::errc() && end == text.data() + text.size() &&
            seconds >= 0) {
            return static_cast<std::time_t>(seconds);
        }
    }
    return std::time(nullptr);
}

std::string creation_date() {
    const std::time_t now = creation_time();
    std::tm utc{};
#ifdef _WIN32
    // The Windows function takes the result first, the POSIX one the time first. Both give UTC,
    // which the closing Z of the date claims.
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    std::string date = "(D:";
    // Two digits with a leading zero, so 7 becomes "07"; it holds for 0 to 99 only.
    const auto two = [&](int v) {
        date += static_cast<char>('0' + v / 10);
        date += static_cast<char>('0' + v % 10);
    };
    // tm_year counts from 1900 and tm_mon from 0: a year of 124 and a month of 2 on day 5 begin
    // the date with "20240305".
    append_integer(date, utc.tm_year + 1900);
    two(utc.tm_mon + 1);
    two(utc.tm_mday);
    two(utc.tm_hour);
    two(utc.tm_min);
    two(utc.tm_sec);
    date += "Z)";
    return date;
}

}  // namespace

// The initialisers lean on the order of the members in the class: packing_ must exist before
// writer_ takes it, and fonts_mutex_ must be bound before codes_ uses it. The two numbers reserved
// here let pages and forms refer to objects that finish() writes at the very end.
PdfRenderer::PdfRenderer(Sink sink, double page_width, double page_height,
                         const std::vector<std::shared_ptr<FontFile>>& faces,
                         std::mutex* fonts_mutex)
    : writer_(std::move(sink), packing_),
      page_width_(page_width),
      page_height_(page_height),
      faces_(faces),
      fonts_mutex_(fonts_mutex ? *fonts_mutex : own_fonts_mutex_),
      codes_(faces, fonts_mutex_),
      own_codes_(codes_),
      font_objects_(faces.size(), 0),
      resources_(writer_.reserve()),
      pages_(writer_.reserve()) {
    for (const std::shared_ptr<FontFile>& face : faces_) {
        face->forget_codes();
    }
}

PdfRenderer::~PdfRenderer() = default;

// Both callbacks ask the code book for codes and then record the face, so a font object follows
// from the text itself. They hold `making` by reference, so the stream must not outlive it.
ContentStream PdfRenderer::content(Making& making) {
    return ContentStream(
        [this, &making](FaceId face, std::string_view text, std::string& codes) {
            making.codes.append_codes(face, text, codes, making.turn);
            take_face(making, face, codes);
        },
        [this, &making](FaceId face, const ShapedGlyph& glyph, std::string& codes) {
            making.codes.append_glyph_code(face, glyph, codes, making.turn);
            take_face(making, face, codes);
        });
}

void PdfRenderer::take_face(Making& making, FaceId face, const std::string& codes) {
    if (codes.empty()) {
        // A text that gave no codes must not mark the face, or finish() would embed a font that
        // nothing uses.
        return;
    }
    if (making.faces_used.size() <= face) {
        making.faces_used.resize(face + 1, false);
    }
    // One step for each face is enough for a page, however many of its texts and new forms use it,
    // since they share this Making.
    if (making.faces_used[face]) {
        return;
    }
    making.faces_used[face] = true;
    // A face for characters that the first ones lack may join while the pages are made; its
    // object is numbered where the first page that uses it is written.
    making.out.steps.emplace_back([this, face] {
        // This runs in commit(), not in prepare(), so the numbers need no lock against the
        // workers. Face 3 with two entries present grows the list to four; a number already given
        // by an earlier page is kept.
        if (font_objects_.size() <= face) {
            font_objects_.resize(face + 1, 0);
        }
        if (font_objects_[face] == 0) {
            font_objects_[face] = writer_.reserve();
        }
    });
}

// Pictures are told apart by address, not by content: two ops that point to the same object share
// one entry, while equal bytes held in two objects are stored twice. A null `making` only looks
// the picture up.
const std::string* PdfRenderer::image(const ImageOp& op, Making* making) {
    const void* key = op.image ? static_cast<const void*>(op.image.get()) : op.png.get();
    auto known = images_.find(key);
    if (known != images_.end()) {
        return &known->second.name;
    }
    if (!making) {
        return nullptr;
    }
    std::shared_ptr<const Image> picture = op.image;
    if (!picture) {
        // An op with neither a picture nor PNG bytes ends here with an Error, as an empty string
        // has no PNG signature.
        picture = std::make_shared<const Image>(encode_png(op.png ? *op.png : std::string()));
    }
    // Entries are not removed, so the size before insertion is a fresh number. The counter for
    // forms moves along as well: after I0 as the first name, the next form is X1.
    std::string name = "I" + std::to_string(images_.size());
    ++xobject_names_;
    // The step holds its own reference to the picture, which keeps the pixels alive until the page
    // is committed.
    making->out.steps.emplace_back([this, name, picture] {
        const Resource resource{name, writer_.reserve()};
        std::string entries = "/Type/XObject/Subtype/Image/Width ";
        append_integer(entries, picture->width);
        entries += "/Height ";
        append_integer(entries, picture->height);
        entries += "/ColorSpace/DeviceRGB/BitsPerComponent 8/Interpolate true/Filter/FlateDecode";
        writer_.put_stream(resource.object, entries, picture->deflated_rgb);
        xobjects_.push_back(resource);
    });
    // Holding the object keeps its address from being reused by another picture, which would then
    // wrongly find this entry.
    std::shared_ptr<const void> keep =
        op.image ? std::shared_ptr<const void>(op.image) : std::shared_ptr<const void>(op.png);
    // The returned pointer stays good while the map grows, since rehashing an unordered_map does
    // not move its elements.
    return &images_.emplace(key, CachedImage{std::move(keep), std::move(name)}).first->second.name;
}

void PdfRenderer::put_form(int object, const std::string& compressed) {
    // Bounded far beyond the page, since a text running past its table must not be cut off.
    std::string entries = "/Type/XObject/Subtype/Form/BBox[";
    // For a page of 600 by 800 the box runs from (-600, -800) to (1200, 1600), one page of margin
    // on every side.
    append_number(entries, -page_width_);
    entries += ' ';
    append_number(entries, -page_height_);
    entries += ' ';
    append_number(entries, 2 * page_width_);
    entries += ' ';
    append_number(entries, 2 * page_height_);
    // Forms name the same dictionary as the pages, so a picture or font name means the same thing
    // in both.
    entries += "]/Resources ";
    append_reference(entries, resources_);
    entries += "/Filter/FlateDecode";
    writer_.put_stream(object, entries, compressed);
}

// The name is settled now, so that content can paint the form at once, while its object number
// waits for commit(). Compression happens as the closure is built, which leaves only the writing
// to the committing thread.
std::string PdfRenderer::new_form(const std::string& content, Making& making) {
    std::string name = "X" + std::to_string(xobject_names_++);
    making.out.steps.emplace_back([this, name, compressed = making.deflater.compress(content)] {
        const Resource resource{name, writer_.reserve()};
        put_form(resource.object, compressed);
        xobjects_.push_back(resource);
    });
    return name;
}

// The table is drawn at the origin, so one form serves any position through the offset given to
// paint(). The entry keeps the drawing alive because its address is the key.
const std::string* PdfRenderer::form(const std::shared_ptr<const TableDrawing>& drawing,
                                     Making* making) {
    auto known = forms_.find(drawing.get());
    if (known != forms_.end()) {
        return &known->second.name;
    }
    if (!making) {
        return nullptr;
    }
    ContentStream stream = content(*making);
    stream.lines(drawing->lines, 0, 0);
    stream.texts(drawing->texts, 0, 0);
    std::string name = new_form(stream.bytes(), *making);
    return &forms_.emplace(drawing.get(), Form{drawing, std::move(name)}).first->second.name;
}

// Returns false only when a picture is not cached yet and `making` is null; the stream may then
// already hold part of the decoration, so the caller has to discard it.
bool PdfRenderer::draw_decoration(ContentStream& stream, const std::vector<CanvasOp>& ops,
                                  Making* making) {
    // Neighbouring lines go into one path.
    std::vector<LineOp> lines;
    for (const CanvasOp& op : ops) {
        if (const LineOp* line = std::get_if<LineOp>(&op)) {
            lines.push_back(*line);
            continue;
        }
        // The lines gathered so far must go out before the picture to keep the painting order:
        // line, line, picture, line gives a path of two, the picture, then a path of one.
        stream.lines(lines, 0, 0);
        lines.clear();
        const ImageOp& box = std::get<ImageOp>(op);
        const std::string* picture = image(box, making);
        if (!picture) {
            return false;
        }
        // A box without area paints nothing, although its picture has already been registered by
        // the call above.
        if (box.width > 0 && box.height > 0) {
            stream.paint(*picture, box.width, box.height, box.x, box.y);
        }
    }
    stream.lines(lines, 0, 0);
    return true;
}

// Ops are compared only with those of the previous call, so decorations A, A, B, A get versions 1,
// 1, 2, 3. It changes members without a lock, so calls must not overlap.
PdfRenderer::PageDecoration PdfRenderer::take_decoration(const Decoration& decoration) {
    if (decoration.metadata) {
        metadata_ = decoration.metadata;
    }
    // The first call gets version 1 even with no ops; otherwise the shared pointer would be null,
    // and paint_repeated() dereferences it.
    if (decoration_version_ == 0 || decoration.ops != decoration_ops_) {
        decoration_ops_ = decoration.ops;
        decoration_shared_ = std::make_shared<const std::vector<CanvasOp>>(decoration.ops);
        ++decoration_version_;
    }
    return {decoration_version_, decoration_shared_};
}

// Needed only once the arrangements have reached their limit: the decoration then becomes a form
// of its own, painted beneath the tables that follow it.
const std::string* PdfRenderer::decoration_form(const PageDecoration& decoration, Making* making) {
    const auto known = decoration_forms_.find(decoration.version);
    if (known != decoration_forms_.end()) {
        return &known->second;
    }
    if (!making) {
        return nullptr;
    }
    ContentStream stream = content(*making);
    draw_decoration(stream, *decoration.ops, making);
    return &decoration_forms_.emplace(decoration.version, new_form(stream.bytes(), *making))
                .first->second;
}

// Order counts, since it decides what is painted on top: the same tables in another sequence are
// another arrangement. Drawings are compared by address and places exactly.
bool PdfRenderer::Arrangement::operator==(const Arrangement& o) const {
    if (decoration != o.decoration || tables.size() != o.tables.size()) {
        return false;
    }
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].drawing != o.tables[i].drawing || tables[i].x != o.tables[i].x ||
            tables[i].y != o.tables[i].y) {
            return false;
        }
    }
    return true;
}

// Mixes just the values that operator== compares, so equal arrangements hash alike. Addresses
// differ between runs, but the map is only searched and not walked, so they do not affect the
// file.
std::size_t PdfRenderer::ArrangementHash::operator()(const Arrangement& a) const {
    std::size_t seed = static_cast<std::size_t>(a.decoration);
    for (const PlacedTable& placed : a.tables) {
        hash_mix(seed, std::hash<const TableDrawing*>()(placed.drawing.get()));
        hash_mix(seed, std::hash<double>()(placed.x));
        hash_mix(seed, std::hash<double>()(placed.y));
    }
    return seed;
}

bool PdfRenderer::paint_repeated(ContentStream& stream, const PageDecoration& decoration,
                                 const Page& page, Making* making) {
    // What repeats from page to page (the decoration and the tables the flow holds more than
    // once, at their places) is one form, so that most pages paint a single one.
    Arrangement arrangement{decoration.version, {}};
    for (const PlacedTable& placed : page.tables) {
        if (placed.repeated) {
            arrangement.tables.push_back(placed);
        }
    }
    // A page that repeats nothing is done without a form, and so without waiting for its turn.
    if (decoration.ops->empty() && arrangement.tables.empty()) {
        return true;
    }
    auto known = arrangements_.find(arrangement);
    // With the limit reached, an unknown arrangement skips this block and is painted part by part
    // below; the known ones are still found.
    if (known == arrangements_.end() && arrangements_.size() < kMaxArrangements) {
        if (!making) {
            return false;
        }
        ContentStream form = content(*making);
        draw_decoration(form, *decoration.ops, making);
        // The lines of all tables come before any text, so a border of one table cannot cover the
        // text of its neighbour.
        for (const PlacedTable& placed : arrangement.tables) {
            form.lines(placed.drawing->lines, placed.x, placed.y);
        }
        for (const PlacedTable& placed : arrangement.tables) {
            form.texts(placed.drawing->texts, placed.x, placed.y);
        }
        std::string name = new_form(form.bytes(), *making);
        known = arrangements_.emplace(std::move(arrangement), std::move(name)).first;
    }
    if (known != arrangements_.end()) {
        // The form was drawn in page coordinates, hence scale 1 and no offset.
        stream.paint(known->second, 1, 1, 0, 0);
        return true;
    }
    if (!decoration.ops->empty()) {
        const std::string* name = decoration_form(decoration, making);
        if (!name) {
            return false;
        }
        stream.paint(*name, 1, 1, 0, 0);
    }
    for (const PlacedTable& placed : page.tables) {
        if (placed.repeated) {
            const std::string* name = form(placed.drawing, making);
            if (!name) {
                return false;
            }
            stream.paint(*name, 1, 1, placed.x, placed.y);
        }
    }
    return true;
}

// Uses the renderer's own code reader and deflater without a lock, so calls must not overlap one
// another.
void PdfRenderer::render_page(const Decoration& decoration, const Page& page) {
    const PageDecoration taken = take_decoration(decoration);
    SheetTurn alone;
    PreparedPage prepared = prepare(taken, page, own_codes_, deflater_, alone);
    commit(prepared);
}

PdfRenderer::PreparedPage PdfRenderer::prepare(const PageDecoration& decoration, const Page& page,
                                               CodeBook::Reader& codes, Deflater& deflater,
                                               SheetTurn& turn) {
    PreparedPage out;
    Making making{codes, deflater, turn, out, {}};
    // Painting what repeats costs nothing once its forms exist; only a page that has to make
    // one needs its turn, and keeps the shared parts to itself while it makes it.
    ContentStream head = content(making);
    bool painted = false;
    {
        // A first try without `making` only looks things up, so the lock is held briefly and pages
        // with known forms pass each other freely.
        const std::lock_guard lock(shared_mutex_);
        painted = paint_repeated(head, decoration, page, nullptr);
    }
    if (!painted) {
        // The turn is taken before the lock. Waiting for it with the mutex held would block the
        // page whose turn it is, which needs the mutex to go on.
        turn.take();
        // The failed try may have painted some parts already, so the stream starts afresh. Another
        // page may have made the form meanwhile; the second call then simply finds it.
        head = content(making);
        const std::lock_guard lock(shared_mutex_);
        paint_repeated(head, decoration, page, &making);
    }
    // The page's own part starts from a graphics state of its own: painting a form leaves
    // the colours, widths and fonts as they were.
    ContentStream stream = content(making);
    stream.follow(head.take(), kPageStreamRoom);
    for (const PlacedTable& placed : page.tables) {
        if (!placed.repeated) {
            stream.lines(placed.drawing->lines, placed.x, placed.y);
        }
    }
    for (const PlacedTable& placed : page.tables) {
        if (!placed.repeated) {
            stream.texts(placed.drawing->texts, placed.x, placed.y);
        }
    }
    // Only after the last text, since any text may need a new code and with it the turn.
    turn.done();
    out.content = deflater.compress(stream.bytes());
    return out;
}

// The steps go first, so what the page uses gets its numbers before the page itself. The page
// object carries neither size nor resources, as both are inherited from the page tree.
void PdfRenderer::commit(PreparedPage& page) {
    for (const std::function<void()>& step : page.steps) {
        step();
    }
    const int contents = writer_.reserve();
    writer_.put_stream(contents, "/Filter/FlateDecode", page.content);
    const int number = writer_.reserve();
    std::string& object = page_object_;
    object = "<</Type/Page/Parent ";
    append_reference(object, pages_);
    object += "/Contents ";
    append_reference(object, contents);
    object += ">>";
    writer_.put_object(number, object);
    // The order of this list is the order of the pages in the document, so commits must come in
    // page order.
    kids_.push_back(number);
}

void PdfRenderer::cut_faces_ahead() {
    std::vector<std::vector<FontFile::Code>> codes;
    {
        // The codes are copied under the lock, so the threads work on a snapshot while pages go on
        // asking for new ones.
        const std::lock_guard lock(fonts_mutex_);
        for (const std::shared_ptr<FontFile>& face : faces_) {
            codes.push_back(face->codes());
        }
    }
    // Dropping a future from std::async waits for its thread, so a second call blocks here until
    // the first round is over.
    cut_ahead_.clear();
    for (std::size_t id = 0; id < codes.size(); ++id) {
        if (codes[id].empty()) {
            // An empty future holds the place, so that the index stays the FaceId.
            cut_ahead_.emplace_back();
            continue;
        }
        try {
            cut_ahead_.push_back(std::async(
                std::launch::async,
                [face = faces_[id], face_codes = std::move(codes[id])]() -> std::optional<CutFace> {
                    try {
                        // Each thread has a deflater of its own, since deflater_ may be
                        // compressing a page at the same moment.
                        Deflater deflater;
                        return cut_face(*face, face_codes, deflater);
                    } catch (...) {
                        return std::nullopt;  // said by finish(), which cuts it again
                    }
                }));
        } catch (const std::system_error&) {
            cut_ahead_.emplace_back();  // no thread to spare: finish() cuts it
        }
    }
}

void PdfRenderer::finish() {
    // Faces may have joined since the constructor sized this list; they get 0 here if no page used
    // them.
    font_objects_.resize(faces_.size(), 0);
    std::string resources = "<<";
    bool any_font = false;
    for (std::size_t face = 0; face < faces_.size(); ++face) {
        if (font_objects_[face] == 0) {
            continue;
        }
        // The dictionary is opened by the first face in use, so a file without text gets no /Font
        // entry.
        resources += any_font ? "" : "/Font<<";
        any_font = true;
        std::optional<CutFace> ahead;
        // get() waits for the thread if it is still cutting. A placeholder is not valid, and a
        // failed cut yields nothing; in both cases embed_font() receives a null pointer.
        if (face < cut_ahead_.size() && cut_ahead_[face].valid()) {
            ahead = cut_ahead_[face].get();
        }
        resources += embed_font(*faces_[face], static_cast<FaceId>(face), font_objects_[face],
                                writer_, deflater_, ahead ? &*ahead : nullptr);
    }
    resources += any_font ? ">>" : "";
    if (!xobjects_.empty()) {
        resources += "/XObject<<";
        for (const Resource& x : xobjects_) {
            resources += '/';
            resources += x.name;
            resources += ' ';
            append_reference(resources, x.object);
        }
        resources += ">>";
    }
    resources += ">>";
    // Written this late because only now are the fonts and forms of the last page known; the
    // number was reserved at the start.
    writer_.put_object(resources_, resources);

    std::string pages = "<</Type/Pages/Count ";
    append_integer(pages, static_cast<std::int64_t>(kids_.size()));
    // The size and the resources stand here once, and each page inherits them through its /Parent.
    pages += "/MediaBox[0 0 ";
    append_number(pages, page_width_);
    pages += ' ';
    append_number(pages, page_height_);
    pages += "]/Resources ";
    append_reference(pages, resources_);
    pages += "/Kids[";
    for (std::size_t i = 0; i < kids_.size(); ++i) {
        if (i > 0) {
            pages += ' ';
        }
        append_reference(pages, kids_[i]);
    }
    pages += "]>>";
    writer_.put_object(pages_, pages);

    const int catalog = writer_.reserve();
    std::string root = "<</Type/Catalog/Pages ";
    append_reference(root, pages_);
    root += ">>";
    writer_.put_object(catalog, root);

    const int info = writer_.reserve();
    // Without metadata from any page, a default Metadata supplies the three texts.
    const Metadata m = metadata_.value_or(Metadata{});
    std::string dictionary = "<</Producer(Tebrio)/CreationDate" + creation_date() + "/Author";
    append_text_string(dictionary, m.author);
    dictionary += "/Title";
    append_text_string(dictionary, m.title);
    dictionary += "/Subject";
    append_text_string(dictionary, m.subject);
    dictionary += ">>";
    writer_.put_object(info, dictionary);
    // Comes after the last object, as it closes the file with the numbers of the catalog and the
    // information dictionary.
    writer_.finish(catalog, info);
}

}  // namespace tebrio::pdf
