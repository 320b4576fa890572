/*
 * Turns the text mdb-sql prints into rows of trimmed cells while it is still arriving. `feed` cuts
 * the pieces into lines, keeping an unfinished one in `partial_`, and `take_line` decides whether
 * each line is the header, a row, a closing count or something to ignore. Rows are charged against
 * the limits before they are stored or handed over. `finish` must follow the last `feed`, since it
 * takes in a final line that has no line feed.
 */
#include "specific_classes/database/mdb_sql_output.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "platform/utf8.h"

namespace tebrio {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// In UTF-8 each byte after a character's first has the form 10xxxxxx, which the mask tests.
bool is_continuation(char c) {
    return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80;
}

// White space at either end, read as the characters it is made of; a malformed byte is
// no white space, so trimming never cuts into it.
bool starts_with_white_space(std::string_view text, std::size_t at, std::size_t& length) {
    const Utf8Character c = utf8_character_at(text, at);
    length = c.length;
    return is_white_space(c.code) && c.well_formed;
}

// `text_bytes` grows by the length of the texts kept.
Row cells_of(std::string_view line, std::size_t& text_bytes) {
    Row cells;
    const auto bars = static_cast<std::size_t>(std::count(line.begin(), line.end(), '|'));
    // One cell fewer than there are bars: "|a|b|" has three bars and two cells.
    cells.reserve(bars > 0 ? bars - 1 : 0);
    std::size_t bar = line.find('|');
    for (;;) {
        const std::size_t next = line.find('|', bar + 1);
        if (next == std::string_view::npos) {
            break;  // the piece after the last "|" is no cell
        }
        const std::string_view cell = trim_white_space(line.substr(bar + 1, next - bar - 1));
        text_bytes += cell.size();
        cells.emplace_back(std::string(cell));
        bar = next;
    }
    return cells;
}

}  // namespace

// mdb-sql pads every cell with blanks to its column's width, so most of what is trimmed is
// ASCII, taken a byte at a time; other characters are read where they stand.
std::string_view trim_white_space(std::string_view text) {
    const auto ascii_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t length = 0;
    // The outer loop repeats because ASCII and other white space can alternate; each pass removes
    // a run of ASCII and then at most one wider character.
    for (;;) {
        while (!text.empty() && ascii_space(text.front())) {
            text.remove_prefix(1);
        }
        if (text.empty() || static_cast<std::uint8_t>(text.front()) < 0x80 ||
            !starts_with_white_space(text, 0, length)) {
            break;
        }
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        if (ascii_space(text.back())) {
            text.remove_suffix(1);
            continue;
        }
        if (static_cast<std::uint8_t>(text.back()) < 0x80) {
            break;
        }
        // UTF-8 can only be decoded from a character's first byte, so this steps back over the
        // continuation bytes. An ideographic space takes three bytes, so `start` ends two before
        // the last one.
        std::size_t start = text.size() - 1;
        while (start > 0 && is_continuation(text[start])) {
            --start;
        }
        // The decoded character must also reach exactly to the end of the text, or bytes that are
        // not part of it would be cut off.
        if (!starts_with_white_space(text, start, length) || start + length != text.size()) {
            break;
        }
        text.remove_suffix(text.size() - start);
    }
    return text;
}

std::optional<std::size_t> retrieved_count(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line == "No Rows retrieved") {
        return 0;
    }
    if (line == "1 Row retrieved") {
        return 1;
    }
    constexpr std::string_view kRows = " Rows retrieved";
    // A line no longer than the suffix has no number in it, so `digits` below is never empty.
    if (line.size() <= kRows.size() || line.substr(line.size() - kRows.size()) != kRows) {
        return std::nullopt;
    }
    const std::string_view digits = line.substr(0, line.size() - kRows.size());
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    // The number must fill the whole prefix: "12 Rows retrieved" gives 12, while "1x Rows
    // retrieved" and a number too large for `size_t` give nothing.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '+') {
        return std::nullopt;
    }
    return count;
}

void MdbSqlTableReader::take_line(std::string_view line) {
    // After one line that is not valid UTF-8, all later lines are ignored, so callers need
    // `valid_utf8` to tell a cut table from a whole one.
    if (!valid_utf8_) {
        return;
    }
    if (!is_valid_utf8(line)) {
        valid_utf8_ = false;
        return;
    }
    if (line.empty()) {
        return;
    }
    if (line.front() != '|') {
        if (const auto count = retrieved_count(line)) {
            table_.retrieved = count;
        }
        return;
    }
    if (!table_.has_header) {
        table_.has_header = true;
        std::size_t ignored = 0;
        table_.columns = cells_of(line, ignored).size();
        return;
    }
    // Tested before the row is added, so exactly `max_rows` rows are accepted and the next one
    // throws.
    if (table_.rows_read >= limits_.max_rows) {
        throw MdbSqlOutputTooLarge("more than " + std::to_string(limits_.max_rows) + " rows",
                                   OutputLimit::rows);
    }
    // Long rows fill memory long before their number is a worry.
    std::size_t bytes = sizeof(Row);
    Row row = cells_of(line, bytes);
    // The estimate adds up the row object, its cells' texts (counted by `cells_of`) and one
    // `Value` per cell.
    bytes += row.size() * sizeof(Value);
    bytes_ += bytes;
    if (bytes_ > limits_.max_bytes) {
        throw MdbSqlOutputTooLarge(
            "rows of more than " + std::to_string(limits_.max_bytes) + " bytes",
            OutputLimit::table_bytes);
    }
    // The shared budget is asked only after this table's own limit has held, and with this row's
    // bytes alone, since earlier rows were already charged.
    if (limits_.shared != nullptr && !limits_.shared->take(bytes)) {
        throw MdbSqlOutputTooLarge("rows of more than " + std::to_string(limits_.shared->limit()) +
                                       " bytes with the other tables",
                                   OutputLimit::all_bytes);
    }
    // Once false it stays false. It has to be worked out before the row is moved away below.
    in_shape_ = in_shape_ && row.size() == table_.columns;
    ++table_.rows_read;
    if (handover_) {
        handover_(std::move(row));
    } else {
        table_.rows.push_back(std::move(row));
    }
}

void MdbSqlTableReader::feed(std::string_view piece) {
    while (!piece.empty()) {
        const std::size_t end = piece.find('\n');
        if (end == std::string_view::npos) {
            // Without this limit, output with no line feed would make `partial_` grow until memory
            // ran out.
            if (partial_.size() + piece.size() > limits_.max_line) {
                throw MdbSqlOutputTooLarge(
                    "a line longer than " + std::to_string(limits_.max_line) + " bytes",
                    OutputLimit::line);
            }
            partial_.append(piece);
            return;
        }
        // A line that lies whole in the piece is read in place without a copy. Otherwise its parts
        // are joined first: "|a|b" and then "|c|" with its line feed give one row of three cells.
        if (partial_.empty()) {
            take_line(piece.substr(0, end));
        } else {
            partial_.append(piece.substr(0, end));
            take_line(partial_);
            partial_.clear();
        }
        piece.remove_prefix(end + 1);
    }
}

MdbSqlTable MdbSqlTableReader::finish() {
    if (!partial_.empty()) {
        take_line(partial_);
        partial_.clear();
    }
    // The table is moved out, so the reader is used up after this call.
    return std::move(table_);
}

MdbSqlTable parse_mdb_sql_output(std::string_view text) {
    // Converting -1 gives the largest `size_t`, which in effect lifts the limits on rows and line
    // length for text already in memory.
    MdbSqlTableReader reader(static_cast<std::size_t>(-1), static_cast<std::size_t>(-1));
    reader.feed(text);
    return reader.finish();
}

}  // namespace tebrio
