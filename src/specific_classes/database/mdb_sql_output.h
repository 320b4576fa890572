#pragma once
// Reads the table that mdb-sql prints for a SELECT. Only lines that begin with "|" count;
// the first of them is the header with the column names, every later one is a row. Cells
// are what lies between two "|", with the white space at both ends removed, so a "|" inside
// a value gives its row one more cell, and a line feed inside a value ends the row's line.

#include <atomic>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace tebrio {

struct MdbSqlTable {
    bool has_header = false;    // mdb-sql printed a table at all
    std::size_t columns = 0;    // the header's number of cells
    Rows rows;                  // every value a text; none when they were handed over
    std::size_t rows_read = 0;  // kept or handed over
    // The count of its closing line ("N Rows retrieved", "1 Row retrieved", "No Rows
    // retrieved"), the last one when there are several; nothing when there is none.
    std::optional<std::size_t> retrieved;
};

// `text` must be valid UTF-8.
MdbSqlTable parse_mdb_sql_output(std::string_view text);

// Which limit the output went past.
enum class OutputLimit {
    rows,         // more rows than any table of a championship has
    line,         // one line longer than any row can be
    table_bytes,  // the rows of this table take more memory than any championship's
    all_bytes,    // the rows of the tables read together do
};

// More output than a championship can have.
class MdbSqlOutputTooLarge : public std::runtime_error {
  public:
    MdbSqlOutputTooLarge(const std::string& message, OutputLimit limit)
        : std::runtime_error(message), limit(limit) {}
    const OutputLimit limit;
};

// The memory that the rows of several tables, read at the same time by several readers,
// may take together.
class RowBytesBudget {
  public:
    explicit RowBytesBudget(std::size_t limit) : limit_(limit) {}
    // False once what all have taken passes the limit; what was asked stays taken, so that
    // every other reader stops at its next row too.
    bool take(std::size_t bytes) { return used_.fetch_add(bytes) + bytes <= limit_; }
    std::size_t limit() const { return limit_; }

  private:
    const std::size_t limit_;
    std::atomic<std::size_t> used_{0};
};

// Takes each row as soon as its line is read, in their order, in place of the table.
using RowHandover = std::function<void(Row&& row)>;

struct MdbSqlReaderLimits {
    std::size_t max_rows = 1000000;
    std::size_t max_line = 16 * 1024 * 1024;
    // What the rows kept may take in memory, about: their values and their texts.
    std::size_t max_bytes = std::numeric_limits<std::size_t>::max();
    RowBytesBudget* shared = nullptr;  // with the other tables read meanwhile
};

// The same reading, piece by piece as the output arrives, so that only the rows are kept
// and never the padded table. Each line is checked for valid UTF-8 as it completes.
class MdbSqlTableReader {
  public:
    explicit MdbSqlTableReader(std::size_t max_rows = 1000000,
                               std::size_t max_line = 16 * 1024 * 1024)
        : MdbSqlTableReader(MdbSqlReaderLimits{max_rows, max_line}) {}
    explicit MdbSqlTableReader(const MdbSqlReaderLimits& limits) : limits_(limits) {}
    // The rows go to `handover` as they are read and the table keeps none; the limits count
    // them as if it did, so a table is refused at the same row either way.
    MdbSqlTableReader(const MdbSqlReaderLimits& limits, RowHandover handover)
        : limits_(limits), handover_(std::move(handover)) {}

    // Throws MdbSqlOutputTooLarge past the limits.
    void feed(std::string_view piece);
    // The table, once all the output has been fed; reading stops at the first line that is
    // not valid UTF-8.
    MdbSqlTable finish();
    bool valid_utf8() const { return valid_utf8_; }
    // True when every row so far has as many cells as the header.
    bool rows_in_shape() const { return in_shape_; }

  private:
    void take_line(std::string_view line);

    const MdbSqlReaderLimits limits_;
    const RowHandover handover_;
    std::size_t bytes_ = 0;  // what the rows kept take, about
    MdbSqlTable table_;
    std::string partial_;  // the start of a line whose end has not come yet
    bool valid_utf8_ = true;
    bool in_shape_ = true;
};

// The count in one closing line of mdb-sql, or nothing when `line` is not one.
std::optional<std::size_t> retrieved_count(std::string_view line);

// `text` without the white space at both its ends: ASCII white space and the other
// characters that Unicode counts as white space (no-break space, the typographic spaces,
// ideographic space, ...). `text` must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);

}  // namespace tebrio
