// The index finds exactly what the persons map holds under a key: a number and the text of
// its digits are different keys, as they are in the map, short and long texts alike, and
// keys that share a hash slot are all found.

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
    // Short texts, numbers, and texts too long to be kept beside their slot.
    const auto key_of = [](int i) {
        switch (i % 3) {
            case 0:
                return Value(std::to_string(i));
            case 1:
                return Value(std::int64_t{i});
            default:
                return Value("registration number " + std::to_string(i));
        }
    };
    for (int i = 0; i < 3000; ++i) {
        const Value key = key_of(i);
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
        {Value(std::int64_t{3}), "the map holds the text \"3\", not the number"},
        {Value("4"), "the map holds the number 4, not the text"},
        {Value("3000"), "past the last key"},
        {Value(" 6"), "a blank makes another text"},
        {Value("registration number 6"), "the map holds \"6\" alone"},
        {Value("registration number 5 "), "a blank makes another long text"},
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
