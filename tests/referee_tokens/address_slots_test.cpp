// Numbers by address: every record keeps the number it was first given, however the table
// grows and however many records share their first place; a record never added has none.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "specific_classes/referee_tokens/address_slots.h"

namespace tebrio {
namespace {

struct Record {
    char bytes[40];  // records a few dozen bytes apart, as a championship's are
};

TEST(AddressSlots, EachRecordKeepsTheNumberItWasFirstGiven) {
    std::vector<Record> records(5000);
    AddressSlots<Record> slots;
    // Every other record first, then all of them, so that numbers follow the first meeting
    // and not the place in memory, across many doublings of the table.
    std::vector<std::size_t> expected(records.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < records.size(); i += 2) {
        const auto [number, added] = slots.find_or_add(&records[i]);
        EXPECT_TRUE(added);
        EXPECT_EQ(number, next);
        expected[i] = next++;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto [number, added] = slots.find_or_add(&records[i]);
        EXPECT_EQ(added, i % 2 == 1) << i;
        if (added) {
            EXPECT_EQ(number, next);
            expected[i] = next++;
        } else {
            EXPECT_EQ(number, expected[i]) << i;
        }
    }
    EXPECT_EQ(slots.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(slots.find(&records[i]), expected[i]) << i;
    }
    const Record elsewhere{};
    EXPECT_EQ(slots.find(&elsewhere), std::nullopt);
    EXPECT_EQ(AddressSlots<Record>().find(&records[0]), std::nullopt) << "an empty table";
}

}  // namespace
}  // namespace tebrio
