#pragma once
// What the mdbtools commands read from a database file, for tests that check .mdb files
// with the real reader.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace tebrio::test {

// A cell as mdbtools reports it: nothing for NULL (which mdbtools reports for "" too).
using ExportedCell = std::optional<std::string>;
using ExportedRow = std::vector<ExportedCell>;

struct ExportedTable {
    std::vector<std::string> columns;
    std::vector<ExportedRow> rows;
};

// The tables that `mdb-tables` lists, in its order; with `system`, MSysObjects too.
// Throws std::runtime_error when the command fails.
std::vector<std::string> mdb_table_names(const std::filesystem::path& file, bool system = false);

struct SchemaColumn {
    std::string name;
    std::string type;  // as mdb-schema prints it: "Long Integer", "Text (50)", ...

    friend bool operator==(const SchemaColumn&, const SchemaColumn&) = default;
};

// The columns of one table as `mdb-schema` describes them. Throws std::runtime_error when
// the command fails or the table is not described.
std::vector<SchemaColumn> mdb_schema_columns(const std::filesystem::path& file,
                                             const std::string& table);

// Every row of a table through `mdb-export`, values exactly as stored (line feeds and "|"
// included) and dates as "YYYY-MM-DD hh:mm:ss". Throws std::runtime_error when the command
// fails.
ExportedTable mdb_export_table(const std::filesystem::path& file, const std::string& table);

// `mdb-sql` on the file with `statement` on its standard input, in its default (pretty)
// output.
CommandResult mdb_sql(const std::filesystem::path& file, const std::string& statement);

}  // namespace tebrio::test
