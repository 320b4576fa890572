#pragma once
// A Date/Time column's values with all four year digits. mdb-sql prints such a column month
// first with two year digits ("03/04/17 00:00:00"), so 1968 and 2068 read alike and no text
// can tell the column's type; mdb-sql's DESCRIBE TABLE tells the type, and mdbtools'
// mdb-export prints the values in a strftime format of our choosing. Both run through the
// same child process runner as the statements.

#include <atomic>
#include <string>
#include <string_view>
#include <variant>

#include "platform/value.h"
#include "specific_classes/database/console.h"
#include "specific_classes/database/mdb_sql_query.h"
#include "specific_classes/database/sql_result.h"

namespace tebrio {

// The type that mdb-sql's DESCRIBE TABLE gives `column` of `table` ("Text", "DateTime", ...);
// empty when the table has no such column.
// Its console lines go to `console`; `cancel`, when set from elsewhere, gives the command up.
std::variant<std::string, SqlFailure> mdb_column_type(
    const std::string& dbs_path, const std::string& table, const std::string& column,
    const MdbSqlSettings& settings, Console& console, const std::atomic<bool>* cancel);

// `column` of every row of `table`, in the table's order, a date as DD/MM/YYYY: one row of one
// value each, a null as a null value. Both console lines on failure, and mdb-export's standard
// error, go to `console`; `cancel`, when set from elsewhere, gives the command up.
SqlResult mdb_export_dates(const std::string& dbs_path, const std::string& table,
                           const std::string& column, const MdbSqlSettings& settings,
                           Console& console, const std::atomic<bool>* cancel);

// The rows of the CSV that mdb-export prints, its header line first: values between commas,
// a quoted value taken whole (commas and line feeds inside it, "" for one quote), an empty
// unquoted value as a null. Nothing when a quoted value is not closed. `text` must be valid
// UTF-8.
std::variant<Rows, std::monostate> parse_mdb_export_output(std::string_view text);

}  // namespace tebrio
