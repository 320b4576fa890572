// The hand-over of rows between the thread that reads them and the one that makes them into
// tokens: none lost, none twice, in their order, whenever the taker starts.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "specific_classes/referee_tokens/rows_in_waiting.h"

namespace tebrio {
namespace {

Row numbered(int n) {
    return Row{Value(std::int64_t{n}), Value(std::string(40, 'x'))};
}

std::vector<std::int64_t> numbers(const std::vector<Row>& rows) {
    std::vector<std::int64_t> seen;
    for (const Row& row : rows) {
        seen.push_back(*row[0].to_int());
    }
    return seen;
}

std::vector<std::int64_t> one_to(int n) {
    std::vector<std::int64_t> all;
    for (int i = 1; i <= n; ++i) {
        all.push_back(i);
    }
    return all;
}

// The taker starts while the rows are still coming, from another thread.
TEST(RowsInWaiting, EveryRowIsTakenOnceInItsOrderWhenTheTakerStartsMidway) {
    constexpr int kRows = 20000;
    RowsInWaiting rows;
    std::vector<Row> taken;
    std::thread reading([&] {
        for (int i = 1; i <= kRows; ++i) {
            rows.hand_over(numbered(i));
        }
    });
    rows.start([&](Row&& row) { taken.push_back(std::move(row)); });
    reading.join();
    EXPECT_EQ(numbers(taken), one_to(kRows));
    EXPECT_EQ(taken.back()[1].text_form(), std::string(40, 'x'));
}

TEST(RowsInWaiting, RowsGivenUpAreNeverTaken) {
    RowsInWaiting rows;
    rows.hand_over(numbered(1));
    rows.give_up();
    rows.hand_over(numbered(2));
    int taken = 0;
    rows.start([&](Row&&) { ++taken; });
    rows.hand_over(numbered(3));
    EXPECT_EQ(taken, 0);
}

}  // namespace
}  // namespace tebrio
