/*
 * Collects tables in memory, checks them as they are filled and turns them into the bytes of a Jet
 * 4 file. A Table checks its columns when it is built and its cells when a row is added, so a
 * mistake surfaces at the call that made it, with the place named. encode then maps the columns to
 * jet4 definitions and passes them with the rows to jet4::build_file, and write puts the resulting
 * bytes on disk. The mapping relies on the earlier checks and does not repeat them.
 */
#include "support/mdb_writer.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>

#include "support/jet4_file.h"
#include "support/jet4_values.h"

namespace tebrio::fixture {

namespace {

constexpr int max_text_chars = 255;
constexpr std::size_t max_columns = 255;
constexpr std::size_t max_table_name_chars = 64;

// Lower-cases byte by byte, for comparing names. In the default C locale only A to Z change, so
// "X" and "x" become equal but "Ñ" and "ñ" stay different. The lambda takes an unsigned char
// because std::tolower is undefined for negative values other than EOF.
std::string folded(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

const char* kind_name(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::byte:
            return "BYTE";
        case ColumnKind::integer:
            return "INTEGER";
        case ColumnKind::long_integer:
            return "LONG";
        case ColumnKind::datetime:
            return "DATETIME";
        case ColumnKind::text:
            return "TEXT";
        case ColumnKind::memo:
            return "MEMO";
    }
    return "?";
}

// Both limits are inclusive. The default branch serves LONG, since checked calls this for the
// three whole-number kinds only.
std::pair<std::int64_t, std::int64_t> range_of(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::byte:
            return {0, 255};
        case ColumnKind::integer:
            return {std::numeric_limits<std::int16_t>::min(),
                    std::numeric_limits<std::int16_t>::max()};
        default:
            return {std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()};
    }
}

jet4::ColumnDef column_def(const Column& column) {
    switch (column.type.kind) {
        case ColumnKind::byte:
            return {column.name, jet4::type_code::byte, 1, false};
        case ColumnKind::integer:
            return {column.name, jet4::type_code::integer, 2, false};
        case ColumnKind::long_integer:
            return {column.name, jet4::type_code::long_integer, 4, false};
        case ColumnKind::datetime:
            return {column.name, jet4::type_code::datetime, 8, false};
        case ColumnKind::text:
            // The width is given in bytes, two per character: TEXT(50) becomes 100 and TEXT(255)
            // becomes 510. The Table constructor has already bounded max_chars, so the cast loses
            // nothing.
            return {column.name, jet4::type_code::text,
                    static_cast<std::uint16_t>(2 * column.type.max_chars), false};
        case ColumnKind::memo:
            return {column.name, jet4::type_code::memo, 0, false};
    }
    throw std::logic_error("unknown column kind");
}

}  // namespace

Table::Table(std::string name, std::vector<Column> columns)
    : name_(std::move(name)), columns_(std::move(columns)) {
    // From here on the messages must use name_, because name has been moved from.
    if (columns_.size() > max_columns) {
        throw std::invalid_argument("table " + name_ + " has more than 255 columns");
    }
    std::set<std::string> seen;
    for (const Column& column : columns_) {
        if (column.name.empty()) {
            throw std::invalid_argument("table " + name_ + " has a column without a name");
        }
        jet4::utf8_to_utf16(column.name);  // throws for a name that is not UTF-8
        if (!seen.insert(folded(column.name)).second) {
            throw std::invalid_argument("table " + name_ + " has two columns named " + column.name);
        }
        if (column.type.kind == ColumnKind::text &&
            (column.type.max_chars < 1 || column.type.max_chars > max_text_chars)) {
            throw std::invalid_argument("column " + name_ + "." + column.name +
                                        ": TEXT takes 1 to 255 characters");
        }
    }
}

Table& Table::add_row(CellRow row) {
    const std::size_t row_number = rows_.size();
    if (row.size() != columns_.size()) {
        throw std::invalid_argument("table " + name_ + ", row " + std::to_string(row_number) +
                                    ": " + std::to_string(row.size()) + " cells for " +
                                    std::to_string(columns_.size()) + " columns");
    }
    // The row joins rows_ only after all its cells have passed, so a throw leaves the table as it
    // was. Row numbers in messages count from 0.
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = checked(std::move(row[i]), columns_[i], row_number);
    }
    rows_.push_back(std::move(row));
    return *this;
}

Cell Table::checked(Cell cell, const Column& column, std::size_t row_number) const {
    // Builds the exception and leaves the throw to the place that found the problem.
    const auto fail = [&](const std::string& why) {
        return std::invalid_argument("table " + name_ + ", row " + std::to_string(row_number) +
                                     ", column " + column.name + " (" +
                                     kind_name(column.type.kind) + "): " + why);
    };
    // NULL fits every kind of column, so it skips the checks by kind.
    if (cell.is_null()) {
        return cell;
    }
    switch (column.type.kind) {
        case ColumnKind::byte:
        case ColumnKind::integer:
        case ColumnKind::long_integer: {
            if (!cell.integer()) {
                throw fail("needs a whole number");
            }
            const auto [low, high] = range_of(column.type.kind);
            if (*cell.integer() < low || *cell.integer() > high) {
                throw fail(std::to_string(*cell.integer()) + " is out of range");
            }
            return cell;
        }
        case ColumnKind::datetime:
            if (!cell.date()) {
                throw fail("needs a date");
            }
            if (!jet4::is_storable(*cell.date())) {
                throw fail("not a date from 1899-12-30 to 9999-12-31");
            }
            return cell;
        case ColumnKind::text:
        case ColumnKind::memo: {
            // The number becomes text before the width is checked, so 12345 needs a TEXT of at
            // least 5 characters.
            if (cell.integer()) {
                cell = Cell(std::to_string(*cell.integer()));
            }
            if (!cell.text()) {
                throw fail("needs a text");
            }
            // The conversion only validates and measures; the cell keeps its UTF-8. Length is
            // counted in UTF-16 units: "Núñ" is 5 bytes but 3 units and fits TEXT(3), while a
            // character beyond U+FFFF counts as two.
            std::u16string text;
            try {
                text = jet4::utf8_to_utf16(*cell.text());
            } catch (const std::invalid_argument& error) {
                throw fail(error.what());
            }
            if (column.type.kind == ColumnKind::text &&
                text.size() > static_cast<std::size_t>(column.type.max_chars)) {
                throw fail("\"" + *cell.text() + "\" is longer than " +
                           std::to_string(column.type.max_chars) + " characters");
            }
            return cell;
        }
    }
    throw std::logic_error("unknown column kind");
}

Table& MdbWriter::add_table(std::string name, std::vector<Column> columns) {
    if (name.empty()) {
        throw std::invalid_argument("a table needs a name");
    }
    if (jet4::utf8_to_utf16(name).size() > max_table_name_chars) {
        throw std::invalid_argument("table name " + name + " is longer than 64 characters");
    }
    const std::string key = folded(name);
    // The file's own catalogue is called MSysObjects, so that name is taken from the start.
    const bool taken = key == "msysobjects" ||
                       std::any_of(tables_.begin(), tables_.end(),
                                   [&](const Table& table) { return folded(table.name()) == key; });
    if (taken) {
        throw std::invalid_argument("there is already a table named " + name);
    }
    return tables_.emplace_back(std::move(name), std::move(columns));
}

// Compares the exact name, unlike add_table: after adding "Result", asking for "result" throws.
Table& MdbWriter::table(std::string_view name) {
    for (Table& table : tables_) {
        if (table.name() == name) {
            return table;
        }
    }
    throw std::out_of_range("no table named " + std::string(name));
}

std::vector<std::uint8_t> MdbWriter::encode(const WriteOptions& options) const {
    std::vector<jet4::TableInput> inputs;
    inputs.reserve(tables_.size());
    for (const Table& table : tables_) {
        jet4::TableInput input{table.name(), {}, table.rows()};
        for (const Column& column : table.columns()) {
            input.columns.push_back(column_def(column));
        }
        inputs.push_back(std::move(input));
    }
    return jet4::build_file(inputs, options.compress_text);
}

void MdbWriter::write(const std::filesystem::path& path, const WriteOptions& options) const {
    // Encoding comes before opening, so if it throws, a file already at that path is not
    // truncated.
    const std::vector<std::uint8_t> bytes = encode(options);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test below covers a failed open, write or
    // flush alike.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace tebrio::fixture
