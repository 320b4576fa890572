/*
 * Writes integers and doubles as little-endian bytes, whatever the byte order of the machine. The
 * put functions overwrite bytes at a given place, where the caller must have room, while the
 * append functions grow a buffer.
 */
#pragma once
// Little-endian building blocks of the Jet 4 file format.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tebrio::fixture::jet4 {

inline constexpr std::size_t page_size = 4096;
using Page = std::array<std::uint8_t, page_size>;
using Bytes = std::vector<std::uint8_t>;

// For example 1252, which is 0x04E4, is stored as E4 04.
inline void put_u16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void put_u32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Stores the double's bit pattern, not a converted number.
inline void put_f64(std::uint8_t* at, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

inline void append_u16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void append_u32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The span must not point into out itself, as inserting may move its storage.
inline void append(Bytes& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A row's address: the page in the upper three bytes, the row number in the lowest.
inline std::uint32_t pg_row(std::uint32_t page, std::uint8_t row) {
    // Page 5, row 3 gives 0x503. The page number must fit in 24 bits, or its top bits are lost.
    return (page << 8) | row;
}

}  // namespace tebrio::fixture::jet4
