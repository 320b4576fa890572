/*
 * Turns a flow into pages in two passes: the first counts how often each table object occurs, the
 * second draws the tables and moves the cursor `top` down the page. Finished pages leave through
 * the callback, and one Page object is emptied and filled again for the next. A callback that
 * wants to keep a page must therefore copy it, as the overload returning a vector does.
 */
#include "pdf/flow_layout.h"

#include <unordered_map>

namespace tebrio::pdf {
namespace {

// Rounding of millimetre lengths must not push a table that fits exactly to the next page.
constexpr double kFitTolerance = 1e-6;

}  // namespace

void lay_out(const Flow& flow, const LayoutContext& context,
             const std::function<void(const Page&)>& on_page) {
    std::unordered_map<const Table*, int> uses;
    for (const FlowElement& element : flow) {
        if (const TablePtr* table = std::get_if<TablePtr>(&element)) {
            ++uses[table->get()];
        }
    }
    // Keyed by address, so equal tables in separate objects are drawn separately.
    std::unordered_map<const Table*, std::shared_ptr<const TableDrawing>> shared;

    const PageGeometry& geometry = context.geometry;
    Page page;
    double top = geometry.flow_top();
    bool break_pending = false;
    const auto next_page = [&] {
        on_page(page);
        page.tables.clear();
        top = geometry.flow_top();
        break_pending = false;
    };

    for (const FlowElement& element : flow) {
        if (std::holds_alternative<PageBreak>(element)) {
            // A break takes effect only when another element follows. Table, break, break, table
            // gives three pages, the middle one blank; a break at the very end adds none.
            if (break_pending) {
                next_page();
            }
            break_pending = true;
            continue;
        }
        if (break_pending) {
            next_page();
        }
        const TablePtr& table = std::get<TablePtr>(element);
        const bool repeated = uses[table.get()] > 1;
        std::shared_ptr<const TableDrawing> drawing;
        if (repeated) {
            std::shared_ptr<const TableDrawing>& kept = shared[table.get()];
            if (!kept) {
                kept = std::make_shared<const TableDrawing>(draw_table(
                    table, geometry.flow_width(), context.measure, context.face, context.split));
            }
            drawing = kept;
        } else {
            drawing = std::make_shared<const TableDrawing>(draw_table(
                table, geometry.flow_width(), context.measure, context.face, context.split));
        }
        // Without the test for an empty page, a table taller than the flow area would leave a
        // blank page before it.
        if (!page.tables.empty() &&
            top - drawing->height < geometry.margin_bottom - kFitTolerance) {
            next_page();
        }
        top -= drawing->height;
        page.tables.push_back({std::move(drawing), geometry.margin_left, top, repeated});
    }
    on_page(page);
}

std::vector<Page> lay_out(const Flow& flow, const LayoutContext& context) {
    std::vector<Page> pages;
    lay_out(flow, context, [&pages](const Page& page) { pages.push_back(page); });
    return pages;
}

}  // namespace tebrio::pdf
