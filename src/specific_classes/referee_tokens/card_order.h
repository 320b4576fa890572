#pragma once
// The cards of a generation beyond one for every swim: cards for the lanes that a heat leaves
// empty, and the places that stack the sheets for the guillotine.

#include <cstdint>
#include <optional>
#include <vector>

#include "specific_classes/referee_tokens/records.h"

namespace tebrio {

// The pool's lanes, first and last included.
struct LaneRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// The lowest to the highest lane that the tokens use; nothing without tokens.
std::optional<LaneRange> lanes_used(const std::vector<Token>& tokens);

// For every heat of `tokens` (one phase of one event, one unit), a token without a swimmer
// for each lane of `pool` that none of the heat's tokens takes; heat by heat in the order
// they first come, lanes ascending. Throws GenerationError for a pool of more lanes than any
// pool has.
std::vector<Token> empty_lane_tokens(const std::vector<Token>& tokens, LaneRange pool);

// The cards in the places that let a stack of N sheets, cut once into four piles laid one on
// the other (top left, top right, bottom left, bottom right), read in the cards' order: card
// i goes to sheet i mod N, place i div N. Places left over get a token without an event, a
// blank card form. Every sheet is full, so the result holds 4 N tokens; none for no card.
std::vector<Token> stacked_for_cutting(const std::vector<Token>& cards);

}  // namespace tebrio
