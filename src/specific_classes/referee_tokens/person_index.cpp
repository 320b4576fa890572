/*
 * Builds an open-addressing hash table over a map of persons and answers lookups from it. Building
 * and searching start at the slot that the hash's low bits name and step forward, wrapping round,
 * so both follow the same path.
 */
#include "specific_classes/referee_tokens/person_index.h"

#include <algorithm>

namespace tebrio {

PersonIndex::PersonIndex(const Persons& persons) {
    // At most half full, so that a probe seldom goes past the slot its hash names.
    std::size_t size = 16;
    // Doubling from 16 keeps the size a power of two, which the mask needs: 9 persons take 32
    // slots. The slots left empty are what ends the search for an absent key.
    while (size < 2 * persons.size()) {
        size *= 2;
    }
    slots_.resize(size);
    mask_ = size - 1;
    for (const auto& [key, person] : persons) {
        const std::size_t hash = key.hash();
        std::size_t at = hash & mask_;
        while (slots_[at].key != nullptr) {
            at = (at + 1) & mask_;
        }
        Slot& slot = slots_[at];
        // This resets the short size to kNotShort, so the short text is filled in afterwards.
        slot = {hash, &key, person.get()};
        if (const std::string* text = key.text(); text && text->size() <= slot.short_text.size()) {
            slot.short_size = static_cast<std::uint8_t>(text->size());
            std::copy(text->begin(), text->end(), slot.short_text.begin());
        }
    }
}

const Person* PersonIndex::find(const Value& key) const {
    const std::size_t hash = key.hash();
    const std::string* const text = key.text();
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.key == nullptr) {
            return nullptr;
        }
        if (slot.hash != hash) {
            continue;
        }
        if (slot.short_size != kNotShort) {
            // A short text equals only a text of the same bytes.
            if (text != nullptr && text->size() == slot.short_size &&
                std::equal(text->begin(), text->end(), slot.short_text.begin())) {
                return slot.person;
            }
            continue;
        }
        // Reached only for equal hashes and a key not kept in the slot.
        if (*slot.key == key) {
            return slot.person;
        }
    }
}

}  // namespace tebrio
