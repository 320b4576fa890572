#pragma once
// Reads the table that mdb-sql prints for a SELECT. Only lines that begin with "|" count;
// the first of them is the header with the column names, every later one is a row. Cells
// are what lies between two "|", with the white space at both ends removed, so a "|" inside
// a value gives its row one more cell, and a line feed inside a value ends the row's line.

#include <string_view>

#include "platform/value.h"

namespace tebrio {

struct MdbSqlTable {
    bool has_header = false;  // mdb-sql printed a table at all
    Rows rows;                // every value a text
};

// `text` must be valid UTF-8.
MdbSqlTable parse_mdb_sql_output(std::string_view text);

// `text` without the white space at both its ends: ASCII white space and the other
// characters that Unicode counts as white space (no-break space, the typographic spaces,
// ideographic space, ...). `text` must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);

}  // namespace tebrio
