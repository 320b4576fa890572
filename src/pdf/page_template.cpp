/*
 * Lays out tables once and splits the result in two: one fixed drawing, and the slots with the
 * position of their table on the page. Each filling builds a second drawing holding just the slot
 * texts and pairs it with the fixed one, which is shared and not copied. The public filling
 * methods all end in place() and differ in who supplies the measuring and who keeps the texts
 * alive.
 */
#include "pdf/page_template.h"

#include <stdexcept>

#include "platform/translate.h"

namespace tebrio::pdf {

PageTemplate::PageTemplate(const std::vector<TablePtr>& tables, const LayoutContext& context)
    : measure_(context.measure), split_(context.split) {
    Flow flow(tables.begin(), tables.end());
    const std::vector<Page> pages = lay_out(flow, context);
    // The use of pages[0] below relies on this: zero pages are refused as well as two.
    if (pages.size() != 1) {
        throw std::invalid_argument(
            format_translated("a page template takes {} pages instead of one", pages.size()));
    }
    // The fixed texts are copied into the drawing's own table, so the drawing stands alone.
    auto fixed = std::make_shared<TableDrawing>();
    auto own = std::make_shared<Table>();
    own->rows.emplace_back();
    std::vector<TextOp> texts;
    for (const PlacedTable& placed : pages[0].tables) {
        const TableDrawing& drawing = *placed.drawing;
        // Works on a copy, moved from table to page coordinates: an x0 of 10 in a table placed at
        // 50 becomes 60.
        for (LineOp line : drawing.lines) {
            line.x0 += placed.x;
            line.x1 += placed.x;
            line.y0 += placed.y;
            line.y1 += placed.y;
            fixed->lines.push_back(line);
        }
        for (TextOp text : drawing.texts) {
            own->rows[0].emplace_back(text.text);
            text.x += placed.x;
            text.y += placed.y;
            texts.push_back(text);
        }
        for (const TextSlot& slot : drawing.slots) {
            slots_.push_back({slot, placed.x, placed.y});
        }
    }
    // Waits until the row is complete: a growing row moves its strings, which would leave texts
    // already pointing into it dangling.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i].text = own->rows[0][i];
    }
    fixed->texts = std::move(texts);
    fixed->source = std::move(own);
    fixed_ = std::move(fixed);
}

Page PageTemplate::fill(std::vector<std::string> texts) const {
    // place() reads just the measure and the split, so the other two members can stay empty.
    return fill(std::move(texts), LayoutContext{{}, measure_, 0, split_});
}

Page PageTemplate::fill(std::vector<std::string> texts, const LayoutContext& context) const {
    auto own = std::make_shared<Table>();
    own->rows.push_back(std::move(texts));
    // Refers to the row inside the shared table, so it stays valid while the pointer to that table
    // is moved into the call.
    const std::vector<std::string>& kept = own->rows[0];
    return place(std::vector<std::string_view>(kept.begin(), kept.end()), context, std::move(own));
}

Page PageTemplate::fill_kept(const std::vector<std::string_view>& texts,
                             const LayoutContext& context) const {
    return place(texts, context, nullptr);
}

Page PageTemplate::place(const std::vector<std::string_view>& texts, const LayoutContext& context,
                         TablePtr source) const {
    if (texts.size() != slots_.size()) {
        throw std::invalid_argument(format_translated("{} texts for a page template of {} slots",
                                                      texts.size(), slots_.size()));
    }
    auto variable = std::make_shared<TableDrawing>();
    variable->texts.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const PlacedSlot& placed = slots_[i];
        place_text(placed.slot, texts[i], context.measure, context.split, variable->cut_texts,
                   variable->texts, placed.dx, placed.dy);
    }
    variable->source = std::move(source);
    Page page;
    page.tables.reserve(2);
    page.tables.push_back({fixed_, 0, 0, true});
    page.tables.push_back({std::move(variable), 0, 0, false});
    return page;
}

}  // namespace tebrio::pdf
