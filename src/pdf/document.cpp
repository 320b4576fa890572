#include "pdf/document.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "pdf/atomic_file.h"
#include "pdf/error.h"
#include "pdf/font_file.h"
#include "pdf/hash_mix.h"
#include "pdf/pdf_renderer.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace tebrio::pdf {
Document::Document(PageGeometry geometry, std::unique_ptr<FontLookup> fonts)
    : geometry_(geometry), fonts_(std::move(fonts)) {}

Document::~Document() = default;

void Document::register_face(const std::string& name, const std::string& path, unsigned index) {
    auto font = std::make_shared<FontFile>(path, index);
    const auto known = face_ids_.find(name);
    if (known != face_ids_.end()) {
        faces_[known->second] = std::move(font);
        return;
    }
    face_ids_.emplace(name, static_cast<FaceId>(faces_.size()));
    faces_.push_back(std::move(font));
}

bool Document::has_face(const std::string& name) const {
    return face_ids_.contains(name);
}

std::size_t Document::ContentHash::operator()(const TablePtr& table) const {
    std::size_t seed = table->rows.size();
    const std::hash<std::string_view> text_hash;
    for (const std::vector<std::string>& row : table->rows) {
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
        hash_mix(seed, static_cast<std::size_t>(rule.from.col * 31 + rule.from.row));
        hash_mix(seed, static_cast<std::size_t>(rule.to.col * 31 + rule.to.row));
        hash_mix(seed, rule.effect.index());
    }
    return seed;
}

TablePtr Document::intern(TablePtr table) {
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
    if (!fonts_) {
        fonts_ = system_font_lookup();
    }
    const std::optional<FontLocation> found = fonts_->covering(c);
    if (!found) {
        return kCellFace;
    }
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
        known = face_ids_.emplace(name, static_cast<FaceId>(faces_.size())).first;
        faces_.push_back(std::move(font));
        fallbacks_.push_back(known->second);
    }
    return faces_[known->second]->lacks(c) ? kCellFace : known->second;
}

bool Document::split(std::string_view text, std::vector<TextRun>& runs) const {
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return false;
    }
    bool other_face = false;
    bool shaping = false;
    for (const char32_t c : utf8_decode(text)) {
        other_face = other_face || face_of(c) != kCellFace;
        shaping = shaping || needs_shaping(c);
    }
    if (!other_face && !shaping && !has_right_to_left(text)) {
        return false;
    }
    runs = visual_runs(text, [this](char32_t c) { return face_of(c); });
    for (TextRun& run : runs) {
        if (run.shaping) {
            run.shaped = faces_[run.face]->shape(run.shaping->text, run.shaping->right_to_left);
            run.advance = run.shaped->advance;
        } else {
            run.advance = faces_[run.face]->advance(run.text);
        }
    }
    return true;
}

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
    return {
        geometry_, [this](std::string_view text, double size) { return advance(text) * size; },
        kCellFace,
        [this](std::string_view text, std::vector<TextRun>& runs) { return split(text, runs); }};
}

void Document::write(const std::string& path, const PageBegin& page_begin) const {
    write_pages(path, page_begin,
                [this](const PageSink& emit) { lay_out(flow_, layout_context(), emit); });
}

void Document::write_pages(const std::string& path, const PageBegin& page_begin,
                           const PageSource& pages) const {
    AtomicFile file(path);
    if (faces_.empty()) {
        throw Error(file.failure(tr("no font has been registered for its texts")));
    }
    const auto is_face = [this](const std::string& name) { return has_face(name); };
    try {
        PdfRenderer renderer(
            [&file](const unsigned char* data, std::size_t size) { return file.write(data, size); },
            geometry_.width, geometry_.height, faces_);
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
        if (!any) {
            emit(Page{});
        }
        renderer.finish();
    } catch (const Error& error) {
        // The renderer only knows that writing failed; the file knows why.
        throw Error(file.failure(file.write_error().empty() ? error.what() : file.write_error()));
    }
    file.commit();
}

}  // namespace tebrio::pdf
