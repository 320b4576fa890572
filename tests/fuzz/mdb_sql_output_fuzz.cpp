// Fuzzes the reader of mdb-sql's printed table: whatever the bytes, the UTF-8 check must
// not fail on them, and valid text must give trimmed cells without bars or line feeds.
// The output arrives from the pipe in pieces of any size, so reading it piece by piece must
// give what reading it whole gives, its closing count included: that count is what tells a
// complete table from one that lost rows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/utf8.h"
#include "specific_classes/database/mdb_sql_output.h"

namespace {

constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Piece lengths taken from the bytes themselves, 1 to 16, so that the pieces end anywhere:
// inside a character, a cell, the count line or its line feed.
tebrio::MdbSqlTable read_in_pieces(std::string_view bytes, bool& in_shape) {
    tebrio::MdbSqlTableReader reader(kNoLimit, kNoLimit);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = 1 + static_cast<unsigned char>(bytes[at]) % 16;
        reader.feed(bytes.substr(at, length));
        at += length;
    }
    tebrio::MdbSqlTable table = reader.finish();  // takes a last line without a line feed
    check(reader.valid_utf8());
    in_shape = reader.rows_in_shape();
    return table;
}

// Every closing line that is recognised, printed again the way mdb-sql prints its count,
// reads back as the same count.
void check_count_lines(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        const std::optional<std::size_t> count = tebrio::retrieved_count(bytes.substr(0, end));
        if (count) {
            const std::string printed = *count == 0   ? std::string("No Rows retrieved")
                                        : *count == 1 ? std::string("1 Row retrieved")
                                                      : std::to_string(*count) + " Rows retrieved";
            check(tebrio::retrieved_count(printed) == count);
        }
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
}

// The output without the line of its first row, or nothing when it has no row.
std::optional<std::string> without_first_row(std::string_view bytes) {
    bool header_seen = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        if (bytes[start] == '|') {
            if (header_seen) {
                std::string rest(bytes.substr(0, start));
                rest.append(bytes.substr(std::min(end + 1, bytes.size())));
                return rest;
            }
            header_seen = true;
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!tebrio::is_valid_utf8(bytes)) {
        return 0;
    }
    const tebrio::MdbSqlTable table = tebrio::parse_mdb_sql_output(bytes);
    if (!table.has_header && !table.rows.empty()) {
        std::abort();  // rows without the header line they follow
    }
    for (const tebrio::Row& row : table.rows) {
        for (const tebrio::Value& value : row) {
            const std::string text = value.text_form();
            if (!value.is_text() || text.find('|') != std::string::npos ||
                text.find('\n') != std::string::npos || tebrio::trim_white_space(text) != text ||
                !tebrio::is_valid_utf8(text)) {
                std::abort();
            }
        }
    }

    bool in_shape = false;
    const tebrio::MdbSqlTable pieces = read_in_pieces(bytes, in_shape);
    check(pieces.has_header == table.has_header && pieces.columns == table.columns &&
          pieces.rows == table.rows && pieces.retrieved == table.retrieved);
    check(in_shape == std::all_of(table.rows.begin(), table.rows.end(),
                                  [&](const auto& row) { return row.size() == table.columns; }));
    check_count_lines(bytes);

    // A table whose count agrees with its rows: a lost row must show as a disagreement, the
    // count untouched by what happened to the rows.
    if (table.retrieved && *table.retrieved == table.rows.size()) {
        if (const std::optional<std::string> shorter = without_first_row(bytes)) {
            const tebrio::MdbSqlTable lost = tebrio::parse_mdb_sql_output(*shorter);
            check(lost.retrieved == table.retrieved && lost.rows.size() + 1 == table.rows.size());
        }
    }
    return 0;
}
