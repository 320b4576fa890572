/*
 * Builds a file in memory as a list of equal-sized pages and packs rows into them from the page
 * end downwards. PageSet hands out page numbers and joins the pages into one byte string,
 * RowStream fills a buffer of its own and copies it into the PageSet, and usage_map turns a list
 * of page numbers into a bitmap row. Rows reach the PageSet only through finish(), so a stream
 * must be finished or destroyed before bytes() is called, and the PageSet must outlive the stream.
 */
#include "support/jet4_pages.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace tebrio::fixture::jet4 {

namespace {

constexpr std::size_t data_header_size = 14;
constexpr std::size_t max_rows_per_page = 255;  // the row number of a pg_row is one byte
constexpr std::size_t inline_bitmap_bytes = 64;
constexpr std::size_t reference_slots = 17;
constexpr std::size_t bitmap_page_header = 4;
constexpr std::uint32_t pages_per_bitmap_page = (page_size - bitmap_page_header) * 8;

}  // namespace

std::uint32_t PageSet::reserve() {
    pages_.emplace_back();
    pages_.back().fill(0);
    return static_cast<std::uint32_t>(pages_.size() - 1);
}

Bytes PageSet::bytes() const {
    Bytes out;
    out.reserve(pages_.size() * page_size);
    for (const Page& page : pages_) {
        out.insert(out.end(), page.begin(), page.end());
    }
    return out;
}

RowStream::RowStream(PageSet& pages, std::uint32_t owner, std::optional<std::uint32_t> first_page)
    : pages_(pages), owner_(owner), first_page_(first_page) {}

RowStream::~RowStream() {
    finish();
}

void RowStream::open_page() {
    open_.fill(0);
    open_[0] = 0x01;
    open_[1] = 0x01;
    put_u32(&open_[4], owner_);
    row_count_ = 0;
    lowest_start_ = page_size;
    if (first_page_) {
        // The page given to the constructor is used once; resetting it makes later pages come from
        // reserve().
        page_numbers_.push_back(*first_page_);
        first_page_.reset();
    } else {
        page_numbers_.push_back(pages_.reserve());
    }
    is_open_ = true;
}

std::uint32_t RowStream::add(std::span<const std::uint8_t> row) {
    const auto fits = [&] {
        // Counts the new row's bytes and its 2-byte offset entry. The largest row a 4096-byte page
        // takes is 4080 bytes: 14 for the header, 2 for the entry.
        const std::size_t used_by_rows = page_size - lowest_start_ + row.size();
        return row_count_ < max_rows_per_page &&
               data_header_size + 2 * (row_count_ + 1u) + used_by_rows <= page_size;
    };
    if (row.size() + 2 + data_header_size > page_size) {
        throw std::length_error("a row of " + std::to_string(row.size()) +
                                " bytes does not fit on a page");
    }
    if (is_open_ && !fits()) {
        finish();
    }
    if (!is_open_) {
        open_page();
    }
    // Readers take a row's length from where the previous one starts, so rows are stacked
    // back to back from the end of the page.
    lowest_start_ = static_cast<std::uint16_t>(lowest_start_ - row.size());
    std::copy(row.begin(), row.end(), open_.begin() + lowest_start_);
    const auto row_number = static_cast<std::uint8_t>(row_count_);
    put_u16(&open_[data_header_size + 2 * row_count_], lowest_start_);
    ++row_count_;
    put_u16(&open_[12], row_count_);
    // Free bytes between the offset table and the lowest row: after one 100-byte row, 3996 - 16 =
    // 3980.
    put_u16(&open_[2],
            static_cast<std::uint16_t>(lowest_start_ - (data_header_size + 2 * row_count_)));
    return pg_row(page_numbers_.back(), row_number);
}

void RowStream::finish() {
    if (is_open_) {
        pages_[page_numbers_.back()] = open_;
        is_open_ = false;
    }
}

Bytes usage_map(std::span<const std::uint32_t> data_pages, PageSet& pages) {
    const std::uint32_t first = data_pages.empty() ? 0 : data_pages.front();
    const std::uint32_t last = data_pages.empty() ? 0 : data_pages.back();
    // The subtraction needs ascending pages. A span of up to 512 page numbers stays inline; an
    // empty list gives 0 - 0 and so an inline map with no bit set.
    if (last - first < inline_bitmap_bytes * 8) {
        Bytes row(1 + 4 + inline_bitmap_bytes, 0);
        put_u32(&row[1], first);
        for (const std::uint32_t page : data_pages) {
            const std::uint32_t bit = page - first;
            row[5 + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
        }
        return row;
    }
    // A reference map points at bitmap pages; slot k covers pages from k * 32736 on.
    std::map<std::uint32_t, std::uint32_t> bitmap_page_of_slot;
    for (const std::uint32_t page : data_pages) {
        const std::uint32_t slot = page / pages_per_bitmap_page;
        if (slot >= reference_slots) {
            throw std::length_error("too many pages for a usage map");
        }
        auto [it, added] = bitmap_page_of_slot.try_emplace(slot, 0);
        if (added) {
            it->second = pages.reserve();
            // Taken after reserve(), which can reallocate the pages and leave an earlier reference
            // dangling.
            Page& bitmap = pages[it->second];
            bitmap[0] = 0x05;
            bitmap[1] = 0x01;
        }
        // Page 40000 falls in slot 1, bit 7264, which is bit 0 of byte 4 + 908.
        const std::uint32_t bit = page % pages_per_bitmap_page;
        pages[it->second][bitmap_page_header + bit / 8] |=
            static_cast<std::uint8_t>(1u << (bit % 8));
    }
    Bytes row(1 + 4 * reference_slots, 0);
    row[0] = 0x01;
    for (const auto& [slot, bitmap_page] : bitmap_page_of_slot) {
        put_u32(&row[1 + 4 * slot], bitmap_page);
    }
    return row;
}

}  // namespace tebrio::fixture::jet4
