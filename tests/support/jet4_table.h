#pragma once
// A table as Jet 4 lays it out: where each column sits in a row, how a row is stored, and
// the table definition ("tdef") that describes it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/jet4_bytes.h"

namespace tebrio::fixture::jet4 {

namespace type_code {
inline constexpr std::uint8_t byte = 0x02;
inline constexpr std::uint8_t integer = 0x03;
inline constexpr std::uint8_t long_integer = 0x04;
inline constexpr std::uint8_t datetime = 0x08;
inline constexpr std::uint8_t text = 0x0A;
inline constexpr std::uint8_t ole = 0x0B;
inline constexpr std::uint8_t memo = 0x0C;
}  // namespace type_code

inline constexpr std::uint8_t user_table = 0x4E;
inline constexpr std::uint8_t system_table = 0x53;

// Access keeps rows below this size; longer texts belong in MEMO columns.
inline constexpr std::size_t max_row_size = 4060;

struct ColumnDef {
    std::string name;
    std::uint8_t type = type_code::long_integer;
    std::uint16_t width = 0;  // bytes: the fixed width, 2 per TEXT character, 0 for MEMO/OLE
    bool compressible = false;
};

bool is_fixed(std::uint8_t type);
bool is_long_value(std::uint8_t type);

class TableLayout {
  public:
    explicit TableLayout(std::vector<ColumnDef> columns);

    const std::vector<ColumnDef>& columns() const { return columns_; }
    bool fixed(std::size_t column) const { return is_fixed(columns_[column].type); }
    // Fixed columns: their offset in the fixed area. Variable ones: their var index.
    std::uint16_t slot(std::size_t column) const { return slots_[column]; }
    std::uint16_t var_count() const { return var_count_; }
    std::uint16_t fixed_size() const { return fixed_size_; }

  private:
    std::vector<ColumnDef> columns_;
    std::vector<std::uint16_t> slots_;
    std::uint16_t var_count_ = 0;
    std::uint16_t fixed_size_ = 0;
};

// One cell as stored: nothing for NULL, else the value's bytes (for a fixed column exactly
// its width; for a long value its 12-byte header and any data kept in the row).
using StoredField = std::optional<Bytes>;

Bytes encode_row(const TableLayout& layout, std::span<const StoredField> fields);

struct TdefInfo {
    std::uint8_t table_type = user_table;
    std::uint32_t row_count = 0;
    std::uint32_t owned_map = 0;  // pg_row of the usage map of the table's data pages
    std::uint32_t free_map = 0;   // pg_row of the (empty) free-space map
};

Bytes tdef_stream(const TableLayout& layout, const TdefInfo& info);

// The pages that carry a tdef stream, chained through `page_numbers` (as many as
// tdef_page_count gives).
std::size_t tdef_page_count(std::size_t stream_size);
std::vector<Page> tdef_pages(const Bytes& stream, std::span<const std::uint32_t> page_numbers);

}  // namespace tebrio::fixture::jet4
