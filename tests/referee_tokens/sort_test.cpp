// The two token orders, on tokens made directly (the order depends on nothing else).

#include <gtest/gtest.h>

#include <deque>

#include "specific_classes/referee_tokens/referee_tokens.h"

namespace tebrio {
namespace {

// Checks both orders of sorted_tokens on tokens built by hand. The fixture owns the events and
// persons, and tokens only point to them. A new person is made for each token, numbered from 0 in
// the order of making, so the ids read back after a sort show where each token stood before it.
// That holds only if a test makes its tokens in the order it lists them.
class SortTest : public ::testing::Test {
  protected:
    const Event* event(std::int64_t order, std::int64_t phase_order = 1) {
        // Event takes the phase order before the event order, the reverse of this helper's
        // parameters.
        return &events_.emplace_back(Event{"F", "100L", Value("ABS"), 1, phase_order, order, ""});
    }
    // Each token carries its load position in the licence, to read the order back.
    Token token(const Event* event, std::int64_t unit, std::int64_t lane) {
        // The size is read before the person is added, so the first id is 0 and matches the
        // token's index in the list.
        const Person& person =
            persons_.emplace_back(Person{Value(static_cast<std::int64_t>(persons_.size())), "N",
                                         "S", Value("F"), club_, Value()});
        return Token{event, &person, unit, lane};
    }
    static std::vector<std::int64_t> load_positions(const std::vector<Token>& tokens) {
        std::vector<std::int64_t> positions;
        for (const Token& t : tokens) {
            positions.push_back(*t.person->person_id.to_int());
        }
        return positions;
    }

  private:
    Club club_{Value("C"), Value("Club")};
    // Tokens keep pointers into these deques. Growth at the end of a deque leaves its elements in
    // place, where a vector could move them and leave the pointers dangling.
    std::deque<Event> events_;
    std::deque<Person> persons_;
};

TEST_F(SortTest, ByLaneTheLaneComesFirstThenEventPhaseOrderAndUnit) {
    const Event* e1 = event(1);
    const Event* e3 = event(3);
    const Event* e9 = event(9);
    const Event* e10 = event(10);
    const Event* e1_second_phase = event(1, 2);
    const std::vector<Token> loaded = {
        token(e1, 1, 2),               // 0
        token(e3, 1, 1),               // 1: lane 1 of event 3 before lane 2 of event 1
        token(e1, 1, 10),              // 2: lane 10 after lane 9
        token(e1, 1, 9),               // 3
        token(e10, 1, 1),              // 4: event 10 after event 9
        token(e9, 1, 1),               // 5
        token(e1_second_phase, 1, 1),  // 6
        token(e1, 2, 1),               // 7
        token(e1, 1, 1),               // 8
    };
    // Lane 1 gives 8, 7 (unit 2), 6 (phase order 2), then events 3, 9 and 10 as 1, 5, 4; lanes 2,
    // 9 and 10 follow as 0, 3, 2.
    EXPECT_EQ(load_positions(sorted_tokens(loaded, SortOrder::by_lane)),
              (std::vector<std::int64_t>{8, 7, 6, 1, 5, 4, 0, 3, 2}));
    EXPECT_EQ(load_positions(loaded), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}))
        << "the given list is left as it was";

    // Here the lane is the last key: event 1, phase order 1, unit 1 gives lanes 1, 2, 9, 10 as 8,
    // 0, 3, 2 before unit 2.
    EXPECT_EQ(load_positions(sorted_tokens(loaded, SortOrder::by_event)),
              (std::vector<std::int64_t>{8, 0, 3, 2, 7, 6, 1, 5, 4}));
}

TEST_F(SortTest, TokensEqualInAllFourKeysKeepTheirLoadOrderInBothOrders) {
    const Event* e2 = event(2);
    const Event* e2_again = event(2);  // another event with the same numbers
    std::vector<Token> loaded;
    for (int i = 0; i < 40; ++i) {
        // Tokens 0, 3 and 6 share unit 1 but alternate between the two event objects, so a sort
        // that told events apart by address could break their load order.
        loaded.push_back(token(i % 2 == 0 ? e2 : e2_again, 1 + i % 3, 4));
    }
    for (const SortOrder order : {SortOrder::by_lane, SortOrder::by_event}) {
        const std::vector<std::int64_t> sorted = load_positions(sorted_tokens(loaded, order));
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            const Token& before = loaded[static_cast<std::size_t>(sorted[i - 1])];
            const Token& after = loaded[static_cast<std::size_t>(sorted[i])];
            // Unit is the only key that differs here, so equal tokens end up side by side and
            // comparing neighbours is enough.
            if (before.unit == after.unit) {
                EXPECT_LT(sorted[i - 1], sorted[i]) << "order " << static_cast<int>(order);
            }
        }
    }
}

}  // namespace
}  // namespace tebrio
