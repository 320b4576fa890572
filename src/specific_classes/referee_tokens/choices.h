#pragma once
// What the user chooses for one generation, the same from the window and from tebrio-batch.
// Both hand over numbers (the window its choice controls' positions, the command line its
// options); they become these types once, where they come in.

#include <optional>

namespace tebrio {

enum class Phase { all, finals, preliminaries };
enum class SortOrder { by_lane, by_event };
enum class Paper { a4, letter };

struct Choices {
    int from_event = 0;
    int to_event = 99;
    Phase phase = Phase::all;
    SortOrder sort_order = SortOrder::by_lane;
    // The heats to print within the chosen events; an end left open takes every heat on
    // that side, whatever number the file gives it.
    std::optional<int> from_heat = std::nullopt;
    std::optional<int> to_heat = std::nullopt;
    // A card for every lane of the pool that a printed heat leaves empty.
    bool empty_lanes = false;
    // The cards placed so that the stack of sheets, cut once, falls into piles in order.
    bool stacked = false;
    Paper paper = Paper::a4;
};

// 0 all, 1 finals, 2 preliminaries; nothing for any other number.
constexpr std::optional<Phase> phase_from_index(int index) {
    switch (index) {
        case 0:
            return Phase::all;
        case 1:
            return Phase::finals;
        case 2:
            return Phase::preliminaries;
        default:
            return std::nullopt;
    }
}

// 0 by lane, 1 by event; nothing for any other number.
constexpr std::optional<SortOrder> sort_order_from_index(int index) {
    switch (index) {
        case 0:
            return SortOrder::by_lane;
        case 1:
            return SortOrder::by_event;
        default:
            return std::nullopt;
    }
}

}  // namespace tebrio
