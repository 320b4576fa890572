#pragma once
// The persons of a generation looked up row after row of results: an open table of the keys'
// hashes beside pointers to the map's own keys and persons, so that a row finds its swimmer
// in one or two reads instead of a walk through the map's nodes. A short text key (the usual
// registration number) is kept in the table too, so that telling it is the one needs no
// visit to the map's node, far off in memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/value.h"
#include "specific_classes/referee_tokens/records.h"

namespace tebrio {

class PersonIndex {
  public:
    using Persons = std::unordered_map<Value, std::unique_ptr<const Person>, ValueHash>;

    // Of `persons`, which must neither change nor go before the index does.
    explicit PersonIndex(const Persons& persons);

    // The person under `key`, or nothing.
    const Person* find(const Value& key) const;

  private:
    static constexpr std::uint8_t kNotShort = 0xFF;
    struct Slot {
        std::size_t hash = 0;
        const Value* key = nullptr;  // nothing: an empty slot
        const Person* person = nullptr;
        // The key's bytes when it is a text that fits; kNotShort otherwise.
        std::uint8_t short_size = kNotShort;
        std::array<char, 15> short_text{};
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

}  // namespace tebrio
