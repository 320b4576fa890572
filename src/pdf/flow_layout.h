#pragma once
// The flow of tables and page breaks laid out on pages.

#include <functional>
#include <variant>
#include <vector>

#include "pdf/drawing.h"
#include "pdf/table_layout.h"

namespace tebrio::pdf {

struct PageBreak {
    bool operator==(const PageBreak&) const = default;
};
using FlowElement = std::variant<TablePtr, PageBreak>;
using Flow = std::vector<FlowElement>;

struct LayoutContext {
    PageGeometry geometry;
    TextMeasure measure;
    FaceId face = 0;     // of every cell text
    TextSplitter split;  // none: every text is one run in `face`
};

// Tables stack from the top of the flow area down, without gaps. A table that does not fit
// into the rest of a page starts the next one; on a page of its own it is placed all the
// same and runs past the bottom margin. A page break ends the page when something follows
// it. There is always at least one page, so an empty flow gives one blank page.
// Pages are handed to `on_page` one at a time, so no more than one is held at once; a table
// that the flow holds several times (the same object) is drawn once and shared.
void lay_out(const Flow& flow, const LayoutContext& context,
             const std::function<void(const Page&)>& on_page);

std::vector<Page> lay_out(const Flow& flow, const LayoutContext& context);

}  // namespace tebrio::pdf
