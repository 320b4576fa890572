// The index finds exactly what the persons map holds under a key: a number and the text of
// its digits are different keys, as they are in the map, and keys that share a hash slot
// are all found.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "specific_classes/referee_tokens/person_index.h"

namespace tebrio {
namespace {

TEST(PersonIndex, FindsWhatTheMapHoldsAndNothingElse) {
    const Club club{"C1", "Club"};
    PersonIndex::Persons persons;
    // Enough keys that many share their first slot and probing wraps around the table.
    for (int i = 0; i < 3000; ++i) {
        const Value key = i % 2 == 0 ? Value(std::to_string(i)) : Value(std::int64_t{i});
        persons.emplace(
            key, std::make_unique<const Person>(Person{key, "name", "surname", "M", club, "2000"}));
    }
    persons.emplace(
        Value(), std::make_unique<const Person>(Person{Value(), "null", "key", "M", club, "2000"}));
    const PersonIndex index(persons);
    for (const auto& [key, person] : persons) {
        EXPECT_EQ(index.find(key), person.get()) << key.text_form();
    }
    struct Absent {
        Value key;
        const char* why;
    };
    const Absent absent[] = {
        {Value(std::int64_t{2}), "the map holds the text \"2\", not the number"},
        {Value("3"), "the map holds the number 3, not the text"},
        {Value("3000"), "past the last key"},
        {Value(" 4"), "a blank makes another text"},
    };
    for (const Absent& a : absent) {
        EXPECT_EQ(index.find(a.key), nullptr) << a.why;
    }
}

TEST(PersonIndex, AnEmptyMapFindsNothing) {
    const PersonIndex::Persons persons;
    const PersonIndex index(persons);
    EXPECT_EQ(index.find(Value("1")), nullptr);
}

}  // namespace
}  // namespace tebrio
