#include "specific_classes/referee_tokens/person_index.h"

namespace tebrio {

PersonIndex::PersonIndex(const Persons& persons) {
    // At most half full, so that a probe seldom goes past the slot its hash names.
    std::size_t size = 16;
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
        slots_[at] = {hash, &key, person.get()};
    }
}

const Person* PersonIndex::find(const Value& key) const {
    const std::size_t hash = key.hash();
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.key == nullptr) {
            return nullptr;
        }
        if (slot.hash == hash && *slot.key == key) {
            return slot.person;
        }
    }
}

}  // namespace tebrio
