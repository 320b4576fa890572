#pragma once
// Numbers for records by their address, in the order they are first met: an open table of
// the addresses, so that a card finds its swimmer's number in one or two reads, without a
// hash map's division and node for every card.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tebrio {

template <typename T>
class AddressSlots {
  public:
    // The number of `record` (not null), and whether it was given only now.
    std::pair<std::size_t, bool> find_or_add(const T* record) {
        if (2 * (count_ + 1) > table_.size()) {
            grow();
        }
        std::size_t at = first_place(record);
        while (table_[at].record != nullptr) {
            if (table_[at].record == record) {
                return {table_[at].number, false};
            }
            at = (at + 1) & mask_;
        }
        table_[at] = {record, count_};
        return {count_++, true};
    }

    std::optional<std::size_t> find(const T* record) const {
        if (table_.empty()) {
            return std::nullopt;
        }
        for (std::size_t at = first_place(record); table_[at].record != nullptr;
             at = (at + 1) & mask_) {
            if (table_[at].record == record) {
                return table_[at].number;
            }
        }
        return std::nullopt;
    }

    std::size_t size() const { return count_; }

  private:
    struct Entry {
        const T* record = nullptr;  // none: a free place
        std::size_t number = 0;
    };

    std::size_t first_place(const T* record) const {
        // Records lie a few dozen bytes apart: the low bits say little, the multiplication
        // spreads the rest over the table.
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record));
        return static_cast<std::size_t>(((address >> 4) * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }

    void grow() {
        std::vector<Entry> old = std::move(table_);
        const std::size_t size = old.empty() ? 64 : 2 * old.size();
        table_.assign(size, Entry{});
        mask_ = size - 1;
        shift_ = 64;
        for (std::size_t s = size; s > 1; s >>= 1) {
            --shift_;
        }
        for (const Entry& entry : old) {
            if (entry.record != nullptr) {
                std::size_t at = first_place(entry.record);
                while (table_[at].record != nullptr) {
                    at = (at + 1) & mask_;
                }
                table_[at] = entry;
            }
        }
    }

    std::vector<Entry> table_;
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t count_ = 0;
};

}  // namespace tebrio
