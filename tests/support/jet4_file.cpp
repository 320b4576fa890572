/*
 * Builds a whole Jet 4 database in memory from a list of tables. build_file first takes pages 0 to
 * 2, whose numbers are fixed, then place_table encodes each table's rows and notes the pages they
 * went to. The catalogue follows the user tables because its rows name their tdef pages, and the
 * usage maps and tdefs come last because they need the data pages. One PageSet hands out page
 * numbers to all of these, so rows, long values and definitions can refer to each other by number.
 */
#include "support/jet4_file.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "support/jet4_pages.h"
#include "support/jet4_values.h"

namespace tebrio::fixture::jet4 {

namespace {

// Both readers expect the header on page 0 and the catalogue's tdef on page 2. Page 1 is
// Access's global page map, which no reader looks at; it holds our usage maps instead.
constexpr std::uint32_t header_page = 0;
constexpr std::uint32_t first_map_page = 1;
constexpr std::uint32_t catalogue_tdef_page = 2;

constexpr std::size_t inline_long_value_limit = 64;
// A chunk is four bytes shorter than the longest single row, because each link of a chain starts
// with the four-byte address of the next one.
constexpr std::size_t single_long_value_limit = 4076;
constexpr std::size_t long_value_chunk = 4072;
// These flags share a 32 bit field with the length, which is why store_long_value refuses lengths
// of 2^24 and more. A chained value carries neither flag.
constexpr std::uint32_t long_value_inline = 0x80000000u;
constexpr std::uint32_t long_value_single = 0x40000000u;

constexpr std::int64_t tables_container_id = 0x0F000001;
// Appears just as the parent of the Tables container; it gets no catalogue row of its own.
constexpr std::int64_t root_id = 0x0F000000;
// The cast gives the signed form that a Long Integer holds, -2147483648, stored as 00 00 00 80.
constexpr std::int64_t system_object_flags = static_cast<std::int32_t>(0x80000000u);
constexpr std::int64_t table_object = 1;
constexpr std::int64_t container_object = 3;

// The header page keeps 128 bytes masked with RC4 under a fixed key.
constexpr std::size_t masked_start = 0x18;
constexpr std::size_t masked_size = 128;
constexpr std::array<std::uint8_t, 4> header_key = {0xC7, 0xDA, 0x39, 0x6B};

// Works in place, and the same call both masks and unmasks, since the key stream is combined by
// XOR. The casts to 8 bits supply the arithmetic modulo 256 that the cipher relies on. The key
// must not be empty.
void rc4(std::span<std::uint8_t> data, std::span<const std::uint8_t> key) {
    std::array<std::uint8_t, 256> s{};
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<std::uint8_t>(i);
    }
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        j = static_cast<std::uint8_t>(j + s[i] + key[i % key.size()]);
        std::swap(s[i], s[j]);
    }
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    for (std::uint8_t& byte : data) {
        a = static_cast<std::uint8_t>(a + 1);
        b = static_cast<std::uint8_t>(b + s[a]);
        std::swap(s[a], s[b]);
        byte ^= s[static_cast<std::uint8_t>(s[a] + s[b])];
    }
}

Page header() {
    Page page{};
    page[1] = 0x01;
    constexpr char engine[] = "Standard Jet DB";
    // The copy includes the terminating zero, so the name fills bytes 4 to 19 and ends right
    // before the field at 0x14.
    std::copy(std::begin(engine), std::end(engine), page.begin() + 4);
    put_u32(&page[0x14], 1);  // Jet 4
    // Plain values: code page 1252, database key 0 (no page encryption), an empty password
    // (zeros, which is the mask of creation date 0), General sort order, creation date 0.
    std::array<std::uint8_t, masked_size> plain{};
    // Offsets are written as places in the page, less the start of the masked part: 0x3C becomes
    // index 36 of plain.
    put_u16(&plain[0x3C - masked_start], 1252);
    put_u16(&plain[0x6E - masked_start], 0x0409);
    // Masking has to wait until the plain fields are set, and just the masked bytes are copied
    // into the page.
    rc4(plain, header_key);
    std::copy(plain.begin(), plain.end(), page.begin() + masked_start);
    return page;
}

// Keeps the lowest width bytes, in two's complement for negative values: -2 in two bytes is FE FF.
// There is no range check, so 70000 in two bytes would come out as 4464; width may be at most 8.
Bytes little_endian(std::int64_t value, std::size_t width) {
    Bytes out(width);
    for (std::size_t i = 0; i < width; ++i) {
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    }
    return out;
}

Bytes long_value_header(std::uint32_t length_and_flags, std::uint32_t where) {
    Bytes out;
    append_u32(out, length_and_flags);
    append_u32(out, where);
    append_u32(out, 0);
    return out;
}

// Short values stay in the row; longer ones take one LVAL row, or a chain of them.
Bytes store_long_value(const Bytes& data, RowStream& long_values) {
    const auto length = static_cast<std::uint32_t>(data.size());
    if (length >= (1u << 24)) {
        throw std::length_error("long value too long");
    }
    if (data.size() <= inline_long_value_limit) {
        Bytes out = long_value_header(length | long_value_inline, 0);
        append(out, data);
        return out;
    }
    if (data.size() <= single_long_value_limit) {
        return long_value_header(length | long_value_single, long_values.add(data));
    }
    // Each link names the next one, so the chain is written from its end.
    std::uint32_t next = 0;
    std::size_t end = data.size();
    // Subtracting 1 avoids an empty last link when the length is an exact multiple. 10000 bytes
    // start their last chunk at 8144, giving links of 1856, 4072 and 4072 bytes in the order
    // written; 8144 bytes start it at 4072.
    const std::size_t last_start = (data.size() - 1) / long_value_chunk * long_value_chunk;
    for (std::size_t start = last_start;; start -= long_value_chunk) {
        Bytes link;
        // The link written first is the end of the chain and carries 0 as its next address.
        append_u32(link, next);
        link.insert(link.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                    data.begin() + static_cast<std::ptrdiff_t>(end));
        next = long_values.add(link);
        end = start;
        // The test sits inside the loop because start is unsigned and would wrap around below
        // zero.
        if (start == 0) {
            break;
        }
    }
    // After the loop next is the address of the link holding the first bytes, where a reader has
    // to begin.
    return long_value_header(length, next);
}

// Gives the bytes a cell takes up in its row, or no value for a null. The cell must already suit
// the column type, as the pointers from integer(), date() and text() are used unchecked. A long
// memo puts its text in long_values and leaves just a header here.
StoredField store(const Cell& cell, const ColumnDef& column, bool compress,
                  RowStream& long_values) {
    if (cell.is_null()) {
        return std::nullopt;
    }
    switch (column.type) {
        case type_code::byte:
        case type_code::integer:
        case type_code::long_integer:
            return little_endian(*cell.integer(), column.width);
        case type_code::datetime: {
            Bytes out(8);
            put_f64(out.data(), access_date(*cell.date()));
            return out;
        }
        case type_code::text:
            return encode_text(utf8_to_utf16(*cell.text()), compress);
        case type_code::memo:
            return store_long_value(encode_text(utf8_to_utf16(*cell.text()), compress),
                                    long_values);
        default:
            // An OLE column such as the catalogue's LvProp gets by with nulls, which return before
            // the switch.
            throw std::logic_error("no values for column type " + std::to_string(column.type));
    }
}

std::vector<ColumnDef> catalogue_columns() {
    return {
        {"Id", type_code::long_integer, 4, false},
        {"ParentId", type_code::long_integer, 4, false},
        {"Name", type_code::text, 2 * 128, false},
        {"Type", type_code::integer, 2, false},
        {"DateCreate", type_code::datetime, 8, false},
        {"DateUpdate", type_code::datetime, 8, false},
        {"Flags", type_code::long_integer, 4, false},
        // mdbtools finds no table at all unless it can bind this column; NULL means no
        // properties.
        {"LvProp", type_code::ole, 0, false},
    };
}

CellRow catalogue_row(std::int64_t id, std::int64_t parent, const std::string& name,
                      std::int64_t type, std::int64_t flags) {
    const Date created{2000, 1, 1, 0, 0, 0};
    return {id, parent, name, type, created, created, flags, std::nullopt};
}

// What has to be remembered between writing a table's rows and writing its definition. The first
// tdef page also serves as the table's Id in the catalogue.
struct PlacedTable {
    TableLayout layout;
    std::uint8_t table_type;
    std::uint32_t row_count;
    std::vector<std::uint32_t> tdef_pages;
    std::vector<std::uint32_t> data_pages;
};

PlacedTable place_table(PageSet& pages, std::vector<ColumnDef> columns,
                        std::span<const CellRow> rows, std::uint8_t table_type, bool compress_text,
                        std::vector<std::uint32_t> tdef_pages = {}) {
    PlacedTable placed{TableLayout(std::move(columns)),
                       table_type,
                       static_cast<std::uint32_t>(rows.size()),
                       std::move(tdef_pages),
                       {}};
    if (placed.tdef_pages.empty()) {
        // The tdef's pages are reserved before its real contents are known, so they are counted
        // from a stream with blank info. This holds as long as the info changes values in the
        // stream and not its length.
        const std::size_t count = tdef_page_count(tdef_stream(placed.layout, {}).size());
        for (std::size_t i = 0; i < count; ++i) {
            placed.tdef_pages.push_back(pages.reserve());
        }
    }
    const auto& defs = placed.layout.columns();
    // Data pages name the first tdef page as their owner, so that page needs its number before any
    // row is added.
    RowStream data(pages, placed.tdef_pages.front());
    RowStream long_values(pages, long_value_owner);
    std::vector<StoredField> fields(defs.size());
    for (const CellRow& row : rows) {
        for (std::size_t i = 0; i < defs.size(); ++i) {
            // Long values are stored while the fields are encoded, because the row itself must
            // contain their addresses. Each row needs at least as many cells as there are columns,
            // in the same order.
            fields[i] = store(row[i], defs[i], compress_text && defs[i].compressible, long_values);
        }
        const Bytes stored = encode_row(placed.layout, fields);
        if (stored.size() > max_row_size) {
            throw std::length_error("a row of " + std::to_string(stored.size()) +
                                    " bytes is longer than a Jet 4 row may be");
        }
        data.add(stored);
    }
    // The stream is finished before its page list is taken for the usage map.
    data.finish();
    placed.data_pages = data.page_numbers();
    return placed;
}

}  // namespace

Bytes build_file(std::span<const TableInput> tables, bool compress_text) {
    PageSet pages;
    // Must come before any other reservation, so that these three get numbers 0, 1 and 2.
    pages.reserve();  // header_page
    pages.reserve();  // first_map_page
    pages.reserve();  // catalogue_tdef_page

    std::vector<PlacedTable> placed;
    placed.reserve(tables.size() + 1);
    for (const TableInput& table : tables) {
        std::vector<ColumnDef> columns = table.columns;
        for (ColumnDef& column : columns) {
            column.compressible =
                compress_text && (column.type == type_code::text || column.type == type_code::memo);
        }
        placed.push_back(
            place_table(pages, std::move(columns), table.rows, user_table, compress_text));
    }

    std::vector<CellRow> catalogue;
    catalogue.push_back(catalogue_row(tables_container_id, root_id, "Tables", container_object,
                                      system_object_flags));
    catalogue.push_back(catalogue_row(catalogue_tdef_page, tables_container_id, "MSysObjects",
                                      table_object, system_object_flags));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // placed and tables run in the same order here, since the catalogue has not been added
        // yet. The Id is the table's first tdef page, which takes a reader from the name to the
        // definition.
        catalogue.push_back(catalogue_row(placed[i].tdef_pages.front(), tables_container_id,
                                          tables[i].name, table_object, 0));
    }
    // The catalogue is given page 2 instead of reserving its own, and its text is stored
    // uncompressed.
    placed.push_back(place_table(pages, catalogue_columns(), catalogue, system_table, false,
                                 {catalogue_tdef_page}));
    if (placed.back().tdef_pages.size() != 1) {
        throw std::logic_error("the catalogue's tdef must fit on one page");
    }

    {
        RowStream maps(pages, 0, first_map_page);
        for (PlacedTable& table : placed) {
            TdefInfo info;
            info.table_type = table.table_type;
            info.row_count = table.row_count;
            // Both maps are stored first because the tdef records their addresses. The second one
            // lists no pages.
            info.owned_map = maps.add(usage_map(table.data_pages, pages));
            info.free_map = maps.add(usage_map({}, pages));
            const Bytes stream = tdef_stream(table.layout, info);
            std::vector<Page> tdef = tdef_pages(stream, table.tdef_pages);
            // The finished pages go to the numbers reserved in place_table, which data pages and
            // catalogue rows already refer to.
            for (std::size_t i = 0; i < tdef.size(); ++i) {
                pages[table.tdef_pages[i]] = tdef[i];
            }
        }
    }
    pages[header_page] = header();
    return pages.bytes();
}

}  // namespace tebrio::fixture::jet4
