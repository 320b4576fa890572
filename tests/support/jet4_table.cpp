/*
 * Turns column definitions into a row layout, encodes rows by that layout, and writes the table
 * definition that describes it to a reader. TableLayout is the shared ground: encode_row and
 * tdef_stream both take offsets and variable indexes from it, so rows and definition agree only
 * when they use the same layout. The definition is first built as one continuous stream;
 * tdef_page_count then tells how many pages to reserve, and tdef_pages cuts the stream over them.
 */
#include "support/jet4_table.h"

#include <algorithm>
#include <stdexcept>

#include "support/jet4_values.h"

namespace tebrio::fixture::jet4 {

namespace {

// Access writes this in every tdef and column descriptor; the readers ignore it.
constexpr std::uint32_t tdef_magic = 0x0659;
constexpr std::uint16_t general_sort_order = 0x0409;
constexpr std::size_t tdef_header_size = 63;
constexpr std::size_t column_descriptor_size = 25;
constexpr std::size_t continuation_header_size = 8;

}  // namespace

bool is_fixed(std::uint8_t type) {
    return type != type_code::text && type != type_code::memo && type != type_code::ole;
}

bool is_long_value(std::uint8_t type) {
    return type == type_code::memo || type == type_code::ole;
}

// Fixed and variable columns are numbered separately. Columns of LONG (4 bytes), TEXT and DATETIME
// (8 bytes) get slots 0, 0 and 4, with a fixed area of 12 bytes and one variable column.
TableLayout::TableLayout(std::vector<ColumnDef> columns) : columns_(std::move(columns)) {
    slots_.reserve(columns_.size());
    for (const ColumnDef& column : columns_) {
        if (is_fixed(column.type)) {
            slots_.push_back(fixed_size_);
            fixed_size_ = static_cast<std::uint16_t>(fixed_size_ + column.width);
        } else {
            slots_.push_back(var_count_++);
        }
    }
}

// A row is the column count, the fixed area, the variable values, their offset table and the
// presence mask, in that order. The offset table is left out when the table has no variable
// columns. Offsets count from the start of the row, including the 2-byte column count.
Bytes encode_row(const TableLayout& layout, std::span<const StoredField> fields) {
    const auto& columns = layout.columns();
    if (fields.size() != columns.size()) {
        throw std::logic_error("row does not match its table's columns");
    }
    Bytes row;
    append_u16(row, static_cast<std::uint16_t>(columns.size()));
    row.resize(2 + layout.fixed_size(), 0);
    std::vector<std::uint16_t> var_starts(layout.var_count());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!layout.fixed(i)) {
            continue;
        }
        // A NULL leaves zeros in its place, so the columns after it keep their offsets.
        if (fields[i]) {
            if (fields[i]->size() != columns[i].width) {
                throw std::logic_error("fixed value of the wrong width");
            }
            std::copy(fields[i]->begin(), fields[i]->end(), row.begin() + 2 + layout.slot(i));
        }
    }
    // Variable values go in var-index order, which is column order here.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (layout.fixed(i)) {
            continue;
        }
        // Recorded for NULL too: its start equals the next one, giving length zero. Only the mask
        // tells it from an empty text.
        var_starts[layout.slot(i)] = static_cast<std::uint16_t>(row.size());
        if (fields[i]) {
            append(row, *fields[i]);
        }
    }
    if (layout.var_count() > 0) {
        const auto eod = static_cast<std::uint16_t>(row.size());
        append_u16(row, eod);
        // Starts are stored last column first, after the end of the data, so a reader working back
        // from the variable count meets column 0 first.
        for (auto it = var_starts.rbegin(); it != var_starts.rend(); ++it) {
            append_u16(row, *it);
        }
        append_u16(row, layout.var_count());
    }
    const std::size_t mask_start = row.size();
    // One bit per column, set when a value is present and rounded up to whole bytes: 9 columns
    // take 2 bytes.
    row.resize(mask_start + (columns.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (fields[i]) {
            row[mask_start + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
        }
    }
    return row;
}

Bytes tdef_stream(const TableLayout& layout, const TdefInfo& info) {
    const auto& columns = layout.columns();
    const auto column_count = static_cast<std::uint16_t>(columns.size());
    Bytes out(tdef_header_size, 0);
    out[0] = 0x02;
    out[1] = 0x01;
    put_u32(&out[12], tdef_magic);
    put_u32(&out[16], info.row_count);
    out[24] = 0x01;
    out[40] = info.table_type;
    put_u16(&out[41], column_count);
    put_u16(&out[43], layout.var_count());
    put_u16(&out[45], column_count);
    put_u32(&out[55], info.owned_map);
    put_u32(&out[59], info.free_map);

    for (std::uint16_t i = 0; i < column_count; ++i) {
        const ColumnDef& column = columns[i];
        const bool fixed = layout.fixed(i);
        std::uint8_t d[column_descriptor_size] = {};
        d[0] = column.type;
        put_u32(&d[1], tdef_magic);
        put_u16(&d[5], i);
        // A fixed column records how many variable columns precede it.
        std::uint16_t var_index = layout.slot(i);
        // For LONG, TEXT, LONG the third column records 1, although its slot is the fixed offset
        // 4.
        if (fixed) {
            var_index = 0;
            for (std::uint16_t k = 0; k < i; ++k) {
                var_index = static_cast<std::uint16_t>(var_index + (layout.fixed(k) ? 0 : 1));
            }
        }
        put_u16(&d[7], var_index);
        put_u16(&d[9], i);
        if (column.type == type_code::text || column.type == type_code::memo) {
            put_u16(&d[11], general_sort_order);
        }
        d[15] = fixed ? 0x03 : 0x02;
        d[16] = column.compressible ? 0x01 : 0x00;
        put_u16(&d[21], fixed ? layout.slot(i) : 0);
        put_u16(&d[23], column.width);
        out.insert(out.end(), std::begin(d), std::end(d));
    }
    for (const ColumnDef& column : columns) {
        // Column names are never compressed.
        Bytes name;
        for (const char16_t c : utf8_to_utf16(column.name)) {
            append_u16(name, static_cast<std::uint16_t>(c));
        }
        // The length is in bytes, not characters: a four-letter name records 8.
        append_u16(out, static_cast<std::uint16_t>(name.size()));
        append(out, name);
    }
    // Access gives each long-value column maps of its own; the readers never open them, so
    // they share the table's empty free-space map.
    for (std::uint16_t i = 0; i < column_count; ++i) {
        if (is_long_value(columns[i].type)) {
            append_u16(out, i);
            append_u32(out, info.free_map);
            append_u32(out, info.free_map);
        }
    }
    out.push_back(0xFF);
    out.push_back(0xFF);
    // Filled in last, since the total is known only once names, long-value entries and the end
    // marker are in place.
    put_u32(&out[8], static_cast<std::uint32_t>(out.size()));
    return out;
}

std::size_t tdef_page_count(std::size_t stream_size) {
    if (stream_size <= page_size) {
        return 1;
    }
    const std::size_t per_continuation = page_size - continuation_header_size;
    // Rounds up over continuation pages of 4088 bytes each: a stream of 8184 bytes takes 2 pages,
    // one of 8185 takes 3.
    return 1 + (stream_size - page_size + per_continuation - 1) / per_continuation;
}

std::vector<Page> tdef_pages(const Bytes& stream, std::span<const std::uint32_t> page_numbers) {
    if (page_numbers.size() != tdef_page_count(stream.size())) {
        throw std::logic_error("wrong number of tdef pages");
    }
    std::vector<Page> pages(page_numbers.size());
    std::size_t taken = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        Page& page = pages[p];
        page.fill(0);
        // The stream already begins with its own 8 header bytes, so the first page copies it from
        // offset 0. Later pages leave room for a header, which is written after the copy.
        const std::size_t start = p == 0 ? 0 : continuation_header_size;
        const std::size_t chunk = std::min(page_size - start, stream.size() - taken);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(taken), chunk,
                    page.begin() + start);
        taken += chunk;
        page[0] = 0x02;
        page[1] = 0x01;
        const std::size_t used = start + chunk;
        // Holds back 8 bytes and stops at zero, so a full page cannot wrap round: 1000 used bytes
        // give 3088.
        put_u16(&page[2],
                static_cast<std::uint16_t>(used + 8 >= page_size ? 0 : page_size - used - 8));
        // Links to the next page by number; zero ends the chain.
        put_u32(&page[4], p + 1 < pages.size() ? page_numbers[p + 1] : 0);
    }
    return pages;
}

}  // namespace tebrio::fixture::jet4
