#pragma once
// A page laid out once and filled many times: tables whose changing cells are slots go
// through the flow layout once; what they draw is one fixed drawing, and each use places
// only its own texts at the slots, exactly where and how the tables would have drawn them.

#include <string>
#include <string_view>
#include <vector>

#include "pdf/flow_layout.h"

namespace tebrio::pdf {

class PageTemplate {
  public:
    // Lays `tables` out as a flow. Throws std::invalid_argument when they take more than one
    // page, or when a table does not fit its shape.
    PageTemplate(const std::vector<TablePtr>& tables, const LayoutContext& context);

    // Slots in the order of the tables, and in each table in the order of its slots.
    std::size_t slot_count() const { return slots_.size(); }

    // A page: the fixed drawing (shared by every page of this template, so a renderer keeps
    // it as one form) and `texts` placed at the slots. Throws std::invalid_argument when the
    // number of texts is not slot_count().
    Page fill(std::vector<std::string> texts) const;
    // The same with the texts measured and split through `context` instead of the one the
    // template was laid out with, for a page made on another thread.
    Page fill(std::vector<std::string> texts, const LayoutContext& context) const;
    // The same without a copy of the texts, for a caller that keeps them: they must stay
    // unchanged until the page has been drawn.
    Page fill_kept(const std::vector<std::string_view>& texts, const LayoutContext& context) const;

  private:
    // The page of `texts`, kept alive by `source` when it holds them.
    Page place(const std::vector<std::string_view>& texts, const LayoutContext& context,
               TablePtr source) const;

    struct PlacedSlot {
        TextSlot slot;
        double dx = 0, dy = 0;
    };
    std::shared_ptr<const TableDrawing> fixed_;
    std::vector<PlacedSlot> slots_;
    TextMeasure measure_;
    TextSplitter split_;
};

}  // namespace tebrio::pdf
