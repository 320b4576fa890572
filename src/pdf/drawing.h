#pragma once
// What the layout hands to a renderer: simple drawing operations in points, measured from
// the lower-left corner with y growing upwards.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdf/image.h"
#include "pdf/shaped_text.h"
#include "pdf/table.h"

namespace tebrio::pdf {

// A registered face, by its place in the document's list of faces.
using FaceId = std::uint16_t;

struct TextOp {
    double x = 0, y = 0;  // start of the baseline
    double size = 0;
    FaceId face = 0;
    std::string_view text;  // points into the drawing's source table or its own texts
    // The glyphs of a shaped run, drawn instead of the characters of `text`.
    std::shared_ptr<const ShapedText> shaped;
    // On the first of a text's runs when they are shaped or reordered: the whole text in
    // reading order, which extraction gives for the next `actual_runs` runs (this one
    // included) instead of what their glyphs read as.
    std::shared_ptr<const std::string> actual_text;
    std::uint32_t actual_runs = 0;
    bool operator==(const TextOp&) const = default;
};

enum class LineCap { Butt, Square };

struct LineOp {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width = 1;
    Colour colour;
    LineCap cap = LineCap::Butt;
    bool operator==(const LineOp&) const = default;
};

// A picture drawn into a box: either ready to embed, or PNG bytes that the renderer
// decodes. The same object stands for the same picture, so the file holds it once however
// often it is drawn.
struct ImageOp {
    std::shared_ptr<const Image> image;
    std::shared_ptr<const std::string> png;      // when `image` is empty
    double x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size of the box
    bool operator==(const ImageOp&) const = default;
};

// Where a slot cell's text goes and how it looks: its area (a span's whole area) in the
// drawing's coordinates, its size, alignment and, under a shrink-to-fit rule, its room.
struct TextSlot {
    double left = 0, right = 0, top = 0, bottom = 0;
    double size = 0;
    Align align = Align::Left;
    VAlign valign = VAlign::Bottom;
    std::optional<double> room;
    FaceId face = 0;
};

// A table drawn at the origin: its lower-left corner at (0, 0).
struct TableDrawing {
    TablePtr source;  // keeps the texts alive
    // Texts as they are drawn where they differ from their cells: cut short to fit their
    // room, or split into runs by face and direction.
    std::vector<std::shared_ptr<const std::string>> cut_texts;
    double width = 0;
    double height = 0;
    std::vector<LineOp> lines;
    std::vector<TextOp> texts;
    std::vector<TextSlot> slots;  // of the source's slot cells, in their order
};

struct PlacedTable {
    std::shared_ptr<const TableDrawing> drawing;
    double x = 0, y = 0;  // where the drawing's lower-left corner goes on the page
    // The flow holds this very table more than once, so a renderer does well to keep its
    // drawing for the next time.
    bool repeated = false;
};

struct Page {
    std::vector<PlacedTable> tables;
};

struct PageGeometry {
    double width = 0, height = 0;
    double margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;

    double flow_width() const { return width - margin_left - margin_right; }
    double flow_top() const { return height - margin_top; }
};

}  // namespace tebrio::pdf
