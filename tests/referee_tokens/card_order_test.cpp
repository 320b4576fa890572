// The cards beyond one per swim, on tokens made directly: the empty lanes of each heat, and
// the places of the cards on sheets stacked for cutting, checked by cutting the stack.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <tuple>

#include "specific_classes/generation_error.h"
#include "specific_classes/referee_tokens/card_order.h"

namespace tebrio {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

class CardOrderTest : public ::testing::Test {
  protected:
    const Event* event(std::int64_t order) {
        return &events_.emplace_back(Event{"F", "100L", Value("ABS"), 1, 1, order, ""});
    }
    Token swim(const Event* event, std::int64_t unit, std::int64_t lane) {
        return Token{event, &person_, unit, lane};
    }

    // (event order, unit, lane) of each token, 0 0 0 for a blank card.
    static std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> places(
        const std::vector<Token>& tokens) {
        std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> out;
        for (const Token& t : tokens) {
            out.emplace_back(t.event ? t.event->order : 0, t.unit, t.lane);
        }
        return out;
    }

  private:
    std::deque<Event> events_;
    Club club_{Value("C"), Value("Club")};
    Person person_{Value("1"), "N", "S", Value("F"), club_, Value()};
};

TEST_F(CardOrderTest, EveryHeatGetsTheLanesOfThePoolThatNoOneTakes) {
    const Event* e1 = event(1);
    const Event* e2 = event(2);
    const std::vector<Token> swims = {
        swim(e1, 1, 3),
        swim(e1, 1, 1),
        swim(e1, 2, 2),
        // A lane outside the pool is printed but leaves the pool's lanes as they are.
        swim(e2, 1, 9),
        swim(e2, 1, 4),
    };
    const std::vector<Token> empty = empty_lane_tokens(swims, LaneRange{1, 4});
    using P = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
    EXPECT_THAT(places(empty), ElementsAreArray({P{1, 1, 2}, P{1, 1, 4}, P{1, 2, 1}, P{1, 2, 3},
                                                 P{1, 2, 4}, P{2, 1, 1}, P{2, 1, 2}, P{2, 1, 3}}));
    for (const Token& card : empty) {
        EXPECT_EQ(card.person, nullptr);
    }
    EXPECT_TRUE(empty_lane_tokens({}, LaneRange{1, 8}).empty());
    EXPECT_TRUE(empty_lane_tokens(swims, LaneRange{1, 0}).empty());
}

TEST_F(CardOrderTest, LanesUsedRunFromTheLowestToTheHighest) {
    const Event* e1 = event(1);
    EXPECT_FALSE(lanes_used({}));
    const std::optional<LaneRange> lanes =
        lanes_used({swim(e1, 1, 5), swim(e1, 2, 0), swim(e1, 1, 7), swim(e1, 3, 2)});
    ASSERT_TRUE(lanes);
    EXPECT_EQ(lanes->first, 0);
    EXPECT_EQ(lanes->last, 7);
}

TEST_F(CardOrderTest, APoolOfMoreLanesThanAnyIsRefusedByItsLanes) {
    const Event* e1 = event(1);
    try {
        empty_lane_tokens({swim(e1, 1, 1)}, LaneRange{1, 32767});
        FAIL() << "accepted";
    } catch (const GenerationError& error) {
        EXPECT_THAT(error.what(), HasSubstr("from 1 to 32767"));
    }
    EXPECT_EQ(empty_lane_tokens({swim(e1, 1, 1)}, LaneRange{1, 30}).size(), 29u);
}

// Cuts a stack of sheets, laid in order, into its four piles (top left first) and lays them
// one on the other: the order in which the cards then come off the stack.
std::vector<Token> cut(const std::vector<Token>& placed) {
    const std::size_t sheets = placed.size() / 4;
    std::vector<Token> stack;
    for (std::size_t place = 0; place < 4; ++place) {
        for (std::size_t sheet = 0; sheet < sheets; ++sheet) {
            stack.push_back(placed[sheet * 4 + place]);
        }
    }
    return stack;
}

TEST_F(CardOrderTest, TheCutStackReadsInTheCardsOrderWithTheBlanksLast) {
    const Event* e1 = event(1);
    for (const std::size_t count : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 13u}) {
        SCOPED_TRACE(count);
        std::vector<Token> cards;
        for (std::size_t i = 0; i < count; ++i) {
            cards.push_back(swim(e1, 1, static_cast<std::int64_t>(i + 1)));
        }
        const std::vector<Token> placed = stacked_for_cutting(cards);
        const std::size_t sheets = (count + 3) / 4;
        ASSERT_EQ(placed.size(), sheets * 4);
        // Card i on sheet i mod N, place i div N.
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(placed[(i % sheets) * 4 + i / sheets].lane, static_cast<std::int64_t>(i + 1));
        }
        const std::vector<Token> stack = cut(placed);
        for (std::size_t i = 0; i < stack.size(); ++i) {
            if (i < count) {
                EXPECT_EQ(stack[i].lane, static_cast<std::int64_t>(i + 1)) << "card " << i;
            } else {
                EXPECT_EQ(stack[i].event, nullptr) << "place " << i << " is a blank card";
            }
        }
    }
    EXPECT_TRUE(stacked_for_cutting({}).empty());
}

}  // namespace
}  // namespace tebrio
