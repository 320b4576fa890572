/*
 * Finds the lanes in use, makes cards for the free ones and arranges cards for cutting. The
 * functions share no state: the range from lanes_used can serve as the pool of empty_lane_tokens,
 * which returns only the new tokens. Stacking has to come last, because a card's place follows
 * from its index and the total.
 */
#include "specific_classes/referee_tokens/card_order.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/translate.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/referee_tokens/generation_summary.h"

namespace tebrio {
namespace {

// More than any pool has; a wider range comes from a lane number that is wrong, and would
// print thousands of cards.
constexpr std::int64_t kMostLanes = 30;

}  // namespace

std::optional<LaneRange> lanes_used(const std::vector<Token>& tokens) {
    // minmax_element would return the end iterator here, which must not be dereferenced.
    if (tokens.empty()) {
        return std::nullopt;
    }
    const auto [low, high] =
        std::minmax_element(tokens.begin(), tokens.end(),
                            [](const Token& a, const Token& b) { return a.lane < b.lane; });
    return LaneRange{low->lane, high->lane};
}

std::vector<Token> empty_lane_tokens(const std::vector<Token>& tokens, LaneRange pool) {
    if (pool.last < pool.first) {
        return {};
    }
    // The difference is one less than the number of lanes: 1 to 30 gives 29 and passes, 1 to 31
    // gives 30 and throws.
    if (pool.last - pool.first >= kMostLanes) {
        throw GenerationError(format_translated(
            "Cannot print cards for empty lanes: the pool's lanes would run from {} to {}, more "
            "than {} lanes",
            pool.first, pool.last, kMostLanes));
    }
    using Heat = std::pair<const Event*, std::int64_t>;
    // The map sorts heats by event address, so this list keeps the order in which they were met.
    std::vector<Heat> heats;
    std::map<Heat, std::set<std::int64_t>> taken;
    for (const Token& token : tokens) {
        auto [lanes, inserted] = taken.try_emplace({token.event, token.unit});
        if (inserted) {
            heats.push_back({token.event, token.unit});
        }
        lanes->second.insert(token.lane);
    }
    std::vector<Token> empty;
    for (const Heat& heat : heats) {
        const std::set<std::int64_t>& lanes = taken[heat];
        for (std::int64_t lane = pool.first; lane <= pool.last; ++lane) {
            if (!lanes.contains(lane)) {
                empty.push_back(Token{heat.first, nullptr, heat.second, lane});
            }
        }
    }
    return empty;
}

std::vector<Token> stacked_for_cutting(const std::vector<Token>& cards) {
    if (cards.empty()) {
        return {};  // the one sheet of marks and logos, as without stacking
    }
    const std::size_t sheets = sheets_for(cards.size());
    constexpr std::size_t kPlaces = 4;
    std::vector<Token> placed(sheets * kPlaces, Token{nullptr, nullptr, 0, 0});
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // With 2 sheets, cards 0 to 4 land at 0, 4, 1, 5 and 2; index 3 stays blank.
        placed[(i % sheets) * kPlaces + i / sheets] = cards[i];
    }
    return placed;
}

}  // namespace tebrio
