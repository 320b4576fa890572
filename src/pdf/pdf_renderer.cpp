#include "pdf/pdf_renderer.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "pdf/content_stream.h"
#include "pdf/error.h"
#include "pdf/font_embedding.h"
#include "pdf/hash_mix.h"
#include "pdf/number_text.h"
#include "pdf/png_image.h"

namespace tebrio::pdf {
namespace {

// Each arrangement costs one form in the file. A flow whose pages repeat one another in many
// different ways gets this many; its other pages paint the parts one by one.
constexpr std::size_t kMaxArrangements = 64;

void append_reference(std::string& out, int object) {
    append_integer(out, object);
    out += " 0 R";
}

std::string creation_date() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    std::string date = "(D:";
    const auto two = [&](int v) {
        date += static_cast<char>('0' + v / 10);
        date += static_cast<char>('0' + v % 10);
    };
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

PdfRenderer::PdfRenderer(Sink sink, double page_width, double page_height,
                         const std::vector<std::shared_ptr<FontFile>>& faces)
    : writer_(std::move(sink), deflater_),
      page_width_(page_width),
      page_height_(page_height),
      faces_(faces),
      font_objects_(faces.size(), 0),
      resources_(writer_.reserve()),
      pages_(writer_.reserve()) {
    for (const std::shared_ptr<FontFile>& face : faces_) {
        face->forget_codes();
    }
}

PdfRenderer::~PdfRenderer() = default;

ContentStream PdfRenderer::content() {
    return ContentStream(
        [this](FaceId face, std::string_view text, std::string& codes) {
            faces_.at(face)->append_codes(text, codes);
            take_face(face, codes);
        },
        [this](FaceId face, const ShapedGlyph& glyph, std::string& codes) {
            faces_.at(face)->append_glyph_code(glyph, codes);
            take_face(face, codes);
        });
}

void PdfRenderer::take_face(FaceId face, const std::string& codes) {
    // A face for characters that the first ones lack may join while the pages are made.
    if (font_objects_.size() < faces_.size()) {
        font_objects_.resize(faces_.size(), 0);
    }
    if (!codes.empty() && font_objects_[face] == 0) {
        font_objects_[face] = writer_.reserve();
    }
}

const PdfRenderer::Resource& PdfRenderer::image(const ImageOp& op) {
    const void* key = op.image ? static_cast<const void*>(op.image.get()) : op.png.get();
    auto known = images_.find(key);
    if (known != images_.end()) {
        return known->second.resource;
    }
    std::shared_ptr<const Image> picture = op.image;
    if (!picture) {
        picture = std::make_shared<const Image>(encode_png(op.png ? *op.png : std::string()));
    }
    Resource resource{"I" + std::to_string(images_.size()), writer_.reserve()};
    std::string entries = "/Type/XObject/Subtype/Image/Width ";
    append_integer(entries, picture->width);
    entries += "/Height ";
    append_integer(entries, picture->height);
    entries += "/ColorSpace/DeviceRGB/BitsPerComponent 8/Interpolate true/Filter/FlateDecode";
    writer_.put_stream(resource.object, entries, picture->deflated_rgb);
    xobjects_.push_back(resource);
    std::shared_ptr<const void> keep =
        op.image ? std::shared_ptr<const void>(op.image) : std::shared_ptr<const void>(op.png);
    return images_.emplace(key, CachedImage{std::move(keep), resource}).first->second.resource;
}

void PdfRenderer::put_form(int object, const std::string& content) {
    // Bounded far beyond the page, since a text running past its table must not be cut off.
    std::string entries = "/Type/XObject/Subtype/Form/BBox[";
    append_number(entries, -page_width_);
    entries += ' ';
    append_number(entries, -page_height_);
    entries += ' ';
    append_number(entries, 2 * page_width_);
    entries += ' ';
    append_number(entries, 2 * page_height_);
    entries += "]/Resources ";
    append_reference(entries, resources_);
    entries += "/Filter/FlateDecode";
    writer_.put_stream(object, entries, deflater_.compress(content));
}

const PdfRenderer::Resource& PdfRenderer::form(const std::shared_ptr<const TableDrawing>& drawing) {
    auto known = forms_.find(drawing.get());
    if (known != forms_.end()) {
        return known->second.resource;
    }
    ContentStream stream = content();
    stream.lines(drawing->lines, 0, 0);
    stream.texts(drawing->texts, 0, 0);
    return forms_.emplace(drawing.get(), Form{drawing, new_form(stream.bytes())})
        .first->second.resource;
}

void PdfRenderer::draw_decoration(ContentStream& stream) {
    // Neighbouring lines go into one path.
    std::vector<LineOp> lines;
    for (const CanvasOp& op : decoration_ops_) {
        if (const LineOp* line = std::get_if<LineOp>(&op)) {
            lines.push_back(*line);
            continue;
        }
        stream.lines(lines, 0, 0);
        lines.clear();
        const ImageOp& box = std::get<ImageOp>(op);
        const Resource& picture = image(box);
        if (box.width > 0 && box.height > 0) {
            stream.paint(picture.name, box.width, box.height, box.x, box.y);
        }
    }
    stream.lines(lines, 0, 0);
}

void PdfRenderer::take_decoration(const Decoration& decoration) {
    if (decoration.metadata) {
        metadata_ = decoration.metadata;
    }
    if (decoration_version_ == 0 || decoration.ops != decoration_ops_) {
        decoration_ops_ = decoration.ops;
        decoration_.reset();
        ++decoration_version_;
    }
}

const PdfRenderer::Resource& PdfRenderer::decoration_form() {
    if (!decoration_) {
        ContentStream stream = content();
        draw_decoration(stream);
        decoration_ = new_form(stream.bytes());
    }
    return *decoration_;
}

PdfRenderer::Resource PdfRenderer::new_form(const std::string& content) {
    Resource resource{"X" + std::to_string(xobjects_.size()), writer_.reserve()};
    put_form(resource.object, content);
    xobjects_.push_back(resource);
    return resource;
}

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

std::size_t PdfRenderer::ArrangementHash::operator()(const Arrangement& a) const {
    std::size_t seed = static_cast<std::size_t>(a.decoration);
    for (const PlacedTable& placed : a.tables) {
        hash_mix(seed, std::hash<const TableDrawing*>()(placed.drawing.get()));
        hash_mix(seed, std::hash<double>()(placed.x));
        hash_mix(seed, std::hash<double>()(placed.y));
    }
    return seed;
}

void PdfRenderer::render_page(const Decoration& decoration, const Page& page) {
    take_decoration(decoration);
    ContentStream stream = content();

    // What repeats from page to page (the decoration and the tables the flow holds more than
    // once, at their places) is one form, so that most pages paint a single one.
    Arrangement arrangement{decoration_version_, {}};
    for (const PlacedTable& placed : page.tables) {
        if (placed.repeated) {
            arrangement.tables.push_back(placed);
        }
    }
    const bool empty = decoration_ops_.empty() && arrangement.tables.empty();
    auto known = arrangements_.find(arrangement);
    if (!empty && known == arrangements_.end() && arrangements_.size() < kMaxArrangements) {
        ContentStream form = content();
        draw_decoration(form);
        for (const PlacedTable& placed : arrangement.tables) {
            form.lines(placed.drawing->lines, placed.x, placed.y);
        }
        for (const PlacedTable& placed : arrangement.tables) {
            form.texts(placed.drawing->texts, placed.x, placed.y);
        }
        known = arrangements_.emplace(std::move(arrangement), new_form(form.bytes())).first;
    }
    if (known != arrangements_.end()) {
        stream.paint(known->second.name, 1, 1, 0, 0);
    } else if (!empty) {
        if (!decoration_ops_.empty()) {
            stream.paint(decoration_form().name, 1, 1, 0, 0);
        }
        for (const PlacedTable& placed : page.tables) {
            if (placed.repeated) {
                stream.paint(form(placed.drawing).name, 1, 1, placed.x, placed.y);
            }
        }
    }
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
    const int contents = writer_.reserve();
    pool_.give(stream.take());
    waiting_.push_back(contents);
    write_compressed(false);
    const int number = writer_.reserve();
    std::string object = "<</Type/Page/Parent ";
    append_reference(object, pages_);
    object += "/Contents ";
    append_reference(object, contents);
    object += ">>";
    writer_.put_object(number, std::move(object));
    kids_.push_back(number);
}

void PdfRenderer::write_compressed(bool all) {
    // Enough pages in flight to keep every worker busy, and no more, so memory stays flat.
    const std::size_t in_flight = 2 * pool_.workers();
    while (!waiting_.empty() && (all || pool_.pending() > in_flight || pool_.ready())) {
        writer_.put_stream(waiting_.front(), "/Filter/FlateDecode", pool_.take());
        waiting_.pop_front();
    }
}

void PdfRenderer::finish() {
    write_compressed(true);
    font_objects_.resize(faces_.size(), 0);
    std::string resources = "<<";
    bool any_font = false;
    for (std::size_t face = 0; face < faces_.size(); ++face) {
        if (font_objects_[face] == 0) {
            continue;
        }
        embed_font(*faces_[face], font_objects_[face], writer_, deflater_);
        resources += any_font ? "" : "/Font<<";
        any_font = true;
        resources += "/F";
        append_integer(resources, static_cast<std::int64_t>(face));
        resources += ' ';
        append_reference(resources, font_objects_[face]);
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
    writer_.put_object(resources_, std::move(resources));

    std::string pages = "<</Type/Pages/Count ";
    append_integer(pages, static_cast<std::int64_t>(kids_.size()));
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
    writer_.put_object(pages_, std::move(pages));

    const int catalog = writer_.reserve();
    std::string root = "<</Type/Catalog/Pages ";
    append_reference(root, pages_);
    root += ">>";
    writer_.put_object(catalog, std::move(root));

    const int info = writer_.reserve();
    const Metadata m = metadata_.value_or(Metadata{});
    std::string dictionary = "<</Producer(Tebrio)/CreationDate" + creation_date() + "/Author";
    append_text_string(dictionary, m.author);
    dictionary += "/Title";
    append_text_string(dictionary, m.title);
    dictionary += "/Subject";
    append_text_string(dictionary, m.subject);
    dictionary += ">>";
    writer_.put_object(info, std::move(dictionary));
    writer_.finish(catalog, info);
}

}  // namespace tebrio::pdf
