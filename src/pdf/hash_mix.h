#pragma once

#include <cstddef>

namespace tebrio::pdf {

// Folds `value` into a running hash.
inline void hash_mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace tebrio::pdf
