/*
 * Collects tables and page breaks, measures and splits their text by font face, and writes the
 * pages to a PDF. write() lays out the collected flow on the calling thread; write_sheets() has
 * workers make pages that one thread commits. Both end in write_file(), which commits the file
 * only once everything has succeeded. The faces and the record of which face has which character
 * grow even in const methods, so the worker path reaches them under fonts_mutex_, and each worker
 * keeps a memo of its own to need that lock less often.
 */
#include "pdf/document.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "pdf/atomic_file.h"
#include "pdf/error.h"
#include "pdf/font_file.h"
#include "pdf/hash_mix.h"
#include "pdf/page_pipeline.h"
#include "pdf/pdf_renderer.h"
#include "pdf/sheet_turns.h"
#include "pdf/text_runs.h"
#include "pdf/worker_pool.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace tebrio::pdf {
namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

Document::Document(PageGeometry geometry, std::unique_ptr<FontLookup> fonts)
    : geometry_(geometry), fonts_(std::move(fonts)) {}

Document::~Document() = default;

void Document::register_face(const std::string& name, const std::string& path, unsigned index) {
    register_face(name, std::make_shared<FontFile>(path, index));
}

void Document::register_face(const std::string& name, std::shared_ptr<FontFile> font) {
    const auto known = face_ids_.find(name);
    if (known != face_ids_.end()) {
        // The new font takes the old one's place, so the name keeps its FaceId.
        faces_[known->second] = std::move(font);
        return;
    }
    face_ids_.emplace(name, static_cast<FaceId>(faces_.size()));
    faces_.push_back(std::move(font));
}

bool Document::has_face(const std::string& name) const {
    return face_ids_.contains(name);
}

// Equal tables must hash alike, but unequal ones may collide and are then told apart by the set's
// comparison. That is why the style can count by its number of rules alone.
std::size_t Document::ContentHash::operator()(const TablePtr& table) const {
    std::size_t seed = table->rows.size();
    const std::hash<std::string_view> text_hash;
    for (const std::vector<std::string>& row : table->rows) {
        // The row's length keeps rows apart that hold the same cells in the same order: {a, b},
        // {c} mixes in other numbers than {a}, {b, c}.
        hash_mix(seed, row.size());
        for (const std::string& cell : row) {
            hash_mix(seed, text_hash(cell));
        }
    }
    for (const std::string& width : table->col_widths) {
        hash_mix(seed, text_hash(width));
    }
    if (table->row_heights) {
        for (const double height : *table->row_heights) {
            hash_mix(seed, std::hash<double>()(height));
        }
    }
    hash_mix(seed, table->style ? table->style->size() : 0);
    return seed;
}

std::size_t Document::StyleHash::operator()(const std::shared_ptr<const Style>& style) const {
    std::size_t seed = style->size();
    for (const StyleRule& rule : *style) {
        // Collisions are allowed here: column 1, row 2 and column 0, row 33 both give 33. Of the
        // effect only its kind counts, so styles that differ just in an effect's value hash alike.
        hash_mix(seed, static_cast<std::size_t>(rule.from.col * 31 + rule.from.row));
        hash_mix(seed, static_cast<std::size_t>(rule.to.col * 31 + rule.to.row));
        hash_mix(seed, rule.effect.index());
    }
    return seed;
}

TablePtr Document::intern(TablePtr table) {
    // The check comes before the insertion, so a table it throws on never enters the set. When an
    // equal table is already there, insert() hands back that one and the new one is not used.
    check_table(*table);
    return *tables_.insert(std::move(table)).first;
}

FaceId Document::face_of(char32_t c) const {
    if (c < 0x80) {
        return kCellFace;
    }
    const auto known = face_of_.find(c);
    if (known != face_of_.end()) {
        return known->second;
    }
    // The answer is remembered even when it is the cell face for want of a better one, so the
    // system is asked about a character once, not at each appearance.
    const FaceId face = faces_[kCellFace]->lacks(c) ? fallback_for(c) : kCellFace;
    face_of_.emplace(c, face);
    return face;
}

// A face found before comes first, so that a name in one script stays in one face.
FaceId Document::fallback_for(char32_t c) const {
    for (const FaceId face : fallbacks_) {
        if (!faces_[face]->lacks(c)) {
            return face;
        }
    }
    // The system's fonts are looked up only when a character first needs them, unless the
    // constructor was given a lookup.
    if (!fonts_) {
        fonts_ = system_font_lookup();
    }
    const std::optional<FontLocation> found = fonts_->covering(c);
    if (!found) {
        return kCellFace;
    }
    // Path and index identify the face in the same map as the registered names, so a font found
    // again for another character is not opened twice.
    const std::string name = "fallback " + found->path + "#" + std::to_string(found->index);
    auto known = face_ids_.find(name);
    if (known == face_ids_.end()) {
        std::shared_ptr<FontFile> font;
        try {
            font = std::make_shared<FontFile>(found->path, found->index);
        } catch (const Error&) {
            // A face that the system lists but we cannot read: the empty box it is, then.
            return kCellFace;
        }
        // The id is the index that the push_back on the next line fills, so it has to be taken
        // first.
        known = face_ids_.emplace(name, static_cast<FaceId>(faces_.size())).first;
        faces_.push_back(std::move(font));
        fallbacks_.push_back(known->second);
    }
    // The font file has the last word: if it lacks the character although the lookup named it, the
    // text stays in the cell face.
    return faces_[known->second]->lacks(c) ? kCellFace : known->second;
}

// False means that the whole text is one run of the cell face, and `runs` is left as it was.
// Callers then measure the text directly.
bool Document::split(std::string_view text, std::vector<TextRun>& runs) const {
    if (is_ascii(text)) {
        return false;
    }
    bool other_face = false;
    bool shaping = false;
    for (const char32_t c : utf8_decode(text)) {
        other_face = other_face || face_of(c) != kCellFace;
        shaping = shaping || needs_shaping(c);
    }
    // Right-to-left text needs runs even when the cell face has all its characters, because
    // visual_runs() puts them in the order they are seen.
    if (!other_face && !shaping && !has_right_to_left(text)) {
        return false;
    }
    runs = visual_runs(text, [this](char32_t c) { return face_of(c); });
    for (TextRun& run : runs) {
        if (run.shaping) {
            // Shaping can change glyphs and their spacing, so a shaped run takes its width from
            // the result and not from its characters.
            run.shaped = faces_[run.face]->shape(run.shaping->text, run.shaping->right_to_left);
            run.advance = run.shaped->advance;
        } else {
            run.advance = faces_[run.face]->advance(run.text);
        }
    }
    return true;
}

// The width at size 1; the layout contexts multiply it by the text size, so 2.5 becomes 25 at size
// 10.
double Document::advance(std::string_view text) const {
    std::vector<TextRun> runs;
    if (!split(text, runs)) {
        return faces_[kCellFace]->advance(text);
    }
    double width = 0;
    for (const TextRun& run : runs) {
        width += run.advance;
    }
    return width;
}

void Document::add_table(Table table) {
    if (table.style && !table.style->empty()) {
        // Equal styles become one shared object. An empty one becomes null, which leaves a single
        // form for a table without rules.
        table.style = *styles_.insert(std::move(table.style)).first;
    } else {
        table.style = nullptr;
    }
    flow_.emplace_back(intern(std::make_shared<const Table>(std::move(table))));
}

void Document::add_table(TablePtr table) {
    // A table that its caller keeps is likely to come again: it is known by its address from
    // then on. One handed over for good is only compared by content.
    if (table.use_count() == 1) {
        flow_.emplace_back(intern(std::move(table)));
        return;
    }
    auto [at, inserted] = seen_.try_emplace(table.get());
    // A table seen before costs one lookup by address, without checking it or hashing its cells
    // again.
    if (inserted) {
        at->second = {table, intern(table)};
    }
    flow_.emplace_back(at->second.second);
}

void Document::add_page_break() {
    flow_.emplace_back(PageBreak{});
}

LayoutContext Document::layout_context() const {
    if (faces_.empty()) {
        throw Error(tr("no font has been registered for its texts"));
    }
    // The context takes no lock and may look for new faces, so it is for one thread only. Its
    // functions hold `this`, so it must not outlive the document.
    return {
        geometry_, [this](std::string_view text, double size) { return advance(text) * size; },
        kCellFace,
        [this](std::string_view text, std::vector<TextRun>& runs) { return split(text, runs); }};
}

// Adds the widths of characters that the cell face draws unshaped, so that later texts made of
// them need no lock. It reads face_of_ and so must run with fonts_mutex_ held, after advance() or
// split() has settled the text's faces. ASCII is left out because the table starts with it.
void Document::learn_plain(TextMemo& memo, std::string_view text) const {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character c = utf8_character_at(text, i);
        if (c.code >= 0x80 && c.code < TextMemo::kPlainEnd && std::isnan((*memo.plain_)[c.code])) {
            const auto face = face_of_.find(c.code);
            if (face != face_of_.end() && face->second == kCellFace && !needs_shaping(c.code)) {
                (*memo.plain_)[c.code] = faces_[kCellFace]->advance(text.substr(i, c.length));
            }
        }
        i += c.length;
    }
}

// Reads only the worker's own memo and so needs no lock. The first character without a known width
// gives up the whole text; empty text has width 0, which is still a result.
std::optional<double> Document::plain_advance(const TextMemo& memo, std::string_view text) {
    // Added up in the text's order from 0, as the face adds its glyphs' widths.
    double width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character c = utf8_character_at(text, i);
        if (c.code >= TextMemo::kPlainEnd || std::isnan((*memo.plain_)[c.code])) {
            return std::nullopt;
        }
        width += (*memo.plain_)[c.code];
        i += c.length;
    }
    return width;
}

bool Document::faces_known(std::string_view text) const {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character c = utf8_character_at(text, i);
        // ASCII counts as known because face_of() answers for it without using the map.
        if (c.code >= 0x80 && !face_of_.contains(c.code)) {
            return false;
        }
        i += c.length;
    }
    return true;
}

// New characters can add fallback faces, and faces found earlier are preferred later, so the order
// of finding them shapes the result. A text with such characters therefore takes the sheet's turn
// first, while one whose faces are all known needs just the mutex.
std::unique_lock<std::mutex> Document::lock_for(std::string_view text, SheetTurn& turn) const {
    std::unique_lock lock(fonts_mutex_);
    if (!faces_known(text)) {
        // The mutex is let go before the turn is asked for, since a sheet that is waited for may
        // need it too.
        lock.unlock();
        turn.take();
        lock.lock();
    }
    return lock;
}

LayoutContext Document::worker_layout_context(TextMemo& memo, SheetTurn& turn) const {
    if (faces_.empty()) {
        throw Error(tr("no font has been registered for its texts"));
    }
    // Done once for each memo. NaN marks a character whose width is not known to be plain, which
    // sends its text the longer way through the maps.
    if (!memo.plain_) {
        const std::lock_guard lock(fonts_mutex_);
        const std::array<double, 128> ascii = faces_[kCellFace]->ascii_advances();
        memo.plain_.emplace();
        memo.plain_->fill(std::numeric_limits<double>::quiet_NaN());
        std::copy(ascii.begin(), ascii.end(), memo.plain_->begin());
    }
    // Tries the last plain text, then the sum of plain widths, then the memo's map, and only then
    // the shared fonts under the lock. The function refers to memo and turn, so both must live as
    // long as the context is used.
    const auto measure = [this, &memo, &turn](std::string_view text, double size) {
        if (text == memo.last_plain_) {
            return memo.last_plain_width_ * size;
        }
        if (const std::optional<double> width = plain_advance(memo, text)) {
            memo.last_plain_.assign(text);
            memo.last_plain_width_ = *width;
            return *width * size;
        }
        auto known = memo.advances_.find(text);
        if (known == memo.advances_.end()) {
            // Held to the end of this block, so that it covers learn_plain() as well.
            const auto lock = lock_for(text, turn);
            known = memo.advances_.emplace(std::string(text), advance(text)).first;
            learn_plain(memo, text);
        }
        return known->second * size;
    };
    const auto split_text = [this, &memo, &turn](std::string_view text,
                                                 std::vector<TextRun>& runs) {
        if (text == memo.last_plain_ || plain_advance(memo, text)) {
            return false;  // one run of the cell face
        }
        auto known = memo.runs_.find(text);
        if (known == memo.runs_.end()) {
            // Left empty when split() finds a single run of the cell face; that answer is
            // remembered too, so the lock is not taken for it again.
            std::optional<std::vector<TextRun>> found;
            {
                const auto lock = lock_for(text, turn);
                std::vector<TextRun> made;
                if (split(text, made)) {
                    found = std::move(made);
                }
                learn_plain(memo, text);
            }
            known = memo.runs_.emplace(std::string(text), std::move(found)).first;
        }
        if (!known->second) {
            return false;
        }
        // A copy, so the memo keeps its runs for the next time the text comes.
        runs = *known->second;
        return true;
    };
    return {geometry_, measure, kCellFace, split_text};
}

void Document::write(const std::string& path, const PageBegin& page_begin) const {
    write_pages(path, page_begin,
                [this](const PageSink& emit) { lay_out(flow_, layout_context(), emit); });
}

void Document::write_file(
    const std::string& path,
    const std::function<void(PdfRenderer&, const std::function<bool(const std::string&)>&)>& write)
    const {
    // Opened before the faces are checked, so that this error too is worded by file.failure().
    AtomicFile file(path);
    if (faces_.empty()) {
        throw Error(file.failure(tr("no font has been registered for its texts")));
    }
    const std::function<bool(const std::string&)> is_face = [this](const std::string& name) {
        return has_face(name);
    };
    try {
        PdfRenderer renderer(
            [&file](const unsigned char* data, std::size_t size) { return file.write(data, size); },
            geometry_.width, geometry_.height, faces_, &fonts_mutex_);
        write(renderer, is_face);
    } catch (const Error& error) {
        // The renderer only knows that writing failed; the file knows why.
        throw Error(file.failure(file.write_error().empty() ? error.what() : file.write_error()));
    } catch (const std::bad_alloc&) {
        throw Error(file.failure(tr("there is not enough memory")));
    }
    // Reached only when nothing was thrown. Errors other than the two kinds caught above leave the
    // function unchanged, also without a commit.
    file.commit();
}

void Document::write_pages(const std::string& path, const PageBegin& page_begin,
                           const PageSource& pages) const {
    write_file(path, [&](PdfRenderer& renderer, const auto& is_face) {
        bool any = false;
        const auto emit = [&](const Page& page) {
            PageCanvas canvas(is_face);
            if (page_begin) {
                page_begin(canvas);
            }
            renderer.render_page(canvas.decoration(), page);
            any = true;
        };
        pages(emit);
        // A source that emits nothing still gives a file of one page, with the decoration from
        // page_begin.
        if (!any) {
            emit(Page{});
        }
        renderer.finish();
    });
}

namespace {

// What each worker keeps from page to page.
struct WorkerState {
    explicit WorkerState(PdfRenderer& renderer) : codes(renderer.code_reader()) {}
    TextMemo texts;
    CodeBook::Reader codes;
    // Made on the worker, where it is used; pages are many and small, so it is the fastest.
    std::optional<Deflater> deflater;
};

// More workers than this barely help: writing the file in order becomes the limit.
constexpr std::size_t kMostWorkers = 16;
// Pages begun and not yet written, per worker: enough that no worker waits for the thread
// that writes, few enough that memory stays flat however many pages there are.
constexpr std::size_t kWindowPerWorker = 32;
// One worker would get a window of 32 pages, so this raises it to 64; four get 128 and the full
// sixteen 512.
constexpr std::size_t kLeastWindow = 64;

}  // namespace

void Document::learn_characters(PdfRenderer& renderer, const TextSource& texts) const {
    // In the order the characters first appear: the faces for those that the cell face lacks
    // are found as the sheets made one by one would find them.
    std::bitset<0x80> ascii;
    std::unordered_set<char32_t> seen;
    std::vector<char32_t> order;
    texts([&](std::string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte < 0x80) {
                // A bitset answers for ASCII, so ordinary text never touches the hash set.
                if (!ascii.test(byte)) {
                    ascii.set(byte);
                    order.push_back(byte);
                }
                ++i;
                continue;
            }
            const Utf8Character c = utf8_character_at(text, i);
            // Malformed bytes are passed over and take no place in the order.
            if (c.well_formed && seen.insert(c.code).second) {
                order.push_back(c.code);
            }
            i += c.length;
        }
    });
    CodeBook::Reader codes = renderer.code_reader();
    // No sheet has been started yet, so this turn belongs to no pipeline.
    SheetTurn alone;
    std::string scratch;
    for (const char32_t c : order) {
        // Control characters are never drawn.
        if (c < 0x20 || c == 0x7F) {
            continue;
        }
        FaceId face = kCellFace;
        {
            // The lock ends with this block, before append_codes(): the renderer behind that call
            // was given the same mutex, and a thread cannot lock a std::mutex it already holds.
            const std::lock_guard lock(fonts_mutex_);
            // Shaped text takes the codes of its glyphs, which only shaping finds.
            if (needs_shaping(c)) {
                continue;
            }
            face = face_of(c);
        }
        // The codes in scratch are thrown away; the call is made for what the code book keeps of
        // it.
        scratch.clear();
        codes.append_codes(face, utf8_encode(std::u32string_view(&c, 1)), scratch, alone);
    }
}

// With workers, `make` is called from several threads at once and must allow that. page_begin runs
// once for all sheets, so what it draws cannot depend on the sheet.
void Document::write_sheets(const std::string& path, const PageBegin& page_begin, std::size_t count,
                            const SheetMaker& make, const TextSource& texts_ahead) const {
    // Outlives the file's writing: its workers end while the file is put on the disk and
    // takes its name, and are waited for only then.
    std::optional<WorkerPool> pool;
    write_file(path, [&](PdfRenderer& renderer, const auto& is_face) {
        if (texts_ahead && count > 0) {
            // Characters are learned before the faces are cut, and both happen before any worker
            // exists.
            learn_characters(renderer, texts_ahead);
            renderer.cut_faces_ahead();
        }
        // No sheets still means one page, which carries only the decoration.
        if (count == 0) {
            PageCanvas canvas(is_face);
            if (page_begin) {
                page_begin(canvas);
            }
            renderer.render_page(canvas.decoration(), Page{});
            renderer.finish();
        } else {
            // The writing thread keeps a core of its own: with few workers it makes pages too
            // while it has none to write.
            pool.emplace(std::min(kMostWorkers, usable_cores() - 1));
            std::deque<std::unique_ptr<WorkerState>> states;
            const std::size_t workers = std::max<std::size_t>(pool->workers(), 1);
            // One state more than there are workers, for the writing thread when it makes pages
            // itself: four cores give three workers and four states. usable_cores() is at least 1,
            // so a single core gives no workers and one state.
            for (std::size_t i = 0; i < pool->workers() + 1; ++i) {
                states.push_back(std::make_unique<WorkerState>(renderer));
            }
            PagePipeline pipeline(count, std::max(kLeastWindow, workers * kWindowPerWorker));
            // Every sheet is begun alike, so its decoration is drawn once: drawn for each, it
            // would cost the writing thread, which all the others wait for, a canvas a sheet.
            std::optional<PdfRenderer::PageDecoration> sheet_decoration;
            pipeline.run(
                *pool,
                [&](std::size_t) {
                    // Drawn at the first call and handed out as a copy for each sheet after that.
                    if (!sheet_decoration) {
                        PageCanvas canvas(is_face);
                        if (page_begin) {
                            page_begin(canvas);
                        }
                        sheet_decoration = renderer.take_decoration(canvas.decoration());
                    }
                    return *sheet_decoration;
                },
                [&](std::size_t index, const PdfRenderer::PageDecoration& decoration,
                    std::size_t worker, SheetTurn& turn) {
                    WorkerState& state = *states[worker];
                    if (!state.deflater) {
                        state.deflater.emplace(Deflater::kFastest);
                    }
                    // Layout and preparation use this worker's own memo, code reader and
                    // compressor; what they share with other workers is reached through the
                    // renderer, the document's lock and the turn.
                    const Page page = make(index, worker_layout_context(state.texts, turn));
                    return renderer.prepare(decoration, page, state.codes, *state.deflater, turn);
                },
                [&](PdfRenderer::PreparedPage& page) { renderer.commit(page); });
            pool->release();
            renderer.finish();
        }
    });
}

}  // namespace tebrio::pdf
