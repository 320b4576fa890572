#pragma once
// The pages of a file being written, and the rows spread over them.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/jet4_bytes.h"

namespace tebrio::fixture::jet4 {

// What the owner field of a data page holds for long-value ("LVAL") pages.
inline constexpr std::uint32_t long_value_owner = 0x4C41564C;

class PageSet {
  public:
    // A new zeroed page at the end of the file; its number.
    std::uint32_t reserve();
    Page& operator[](std::uint32_t number) { return pages_.at(number); }
    std::size_t size() const { return pages_.size(); }
    Bytes bytes() const;

  private:
    std::vector<Page> pages_;
};

// Rows of one owner, stacked onto data pages in the order they come. Each page is reserved
// when its first row arrives, so the rows of one stream keep their order page by page.
class RowStream {
  public:
    // `first_page` places the first page on one already reserved.
    RowStream(PageSet& pages, std::uint32_t owner,
              std::optional<std::uint32_t> first_page = std::nullopt);
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;
    ~RowStream();

    // The new row's pg_row. Throws std::length_error for a row that no page can hold.
    std::uint32_t add(std::span<const std::uint8_t> row);

    // Writes the page still open; the destructor does it too.
    void finish();

    const std::vector<std::uint32_t>& page_numbers() const { return page_numbers_; }

  private:
    void open_page();

    PageSet& pages_;
    std::uint32_t owner_;
    std::optional<std::uint32_t> first_page_;
    std::vector<std::uint32_t> page_numbers_;
    Page open_{};
    bool is_open_ = false;
    std::uint16_t row_count_ = 0;
    std::uint16_t lowest_start_ = page_size;
};

// The row of an owned-pages usage map listing exactly `data_pages` (ascending). Beyond the
// reach of an inline map, the bitmap pages it needs are reserved in `pages`.
Bytes usage_map(std::span<const std::uint32_t> data_pages, PageSet& pages);

}  // namespace tebrio::fixture::jet4
