/*
 * Runs the mdbtools command-line programs on a database file and parses what they print into
 * names, schema columns and rows. The table, schema and export readers go through checked, which
 * turns a failed command into an exception, and then through split; mdb_sql alone hands back the
 * raw result, so its caller has to look at the exit status itself.
 */
#include "support/mdb_tools.h"

#include <regex>
#include <sstream>
#include <stdexcept>

namespace tebrio::test {

namespace {

// Separators that no fixture value holds, so that values come back unquoted and whole.
constexpr char null_marker = '\x1d';
constexpr char row_separator = '\x1e';
constexpr char cell_separator = '\x1f';

CommandResult checked(const std::vector<std::string>& argv) {
    CommandResult result = run_command(argv);
    if (!result.succeeded()) {
        throw std::runtime_error(argv[0] + " failed (" + std::to_string(result.exit_status) +
                                 "): " + result.err);
    }
    return result;
}

// Returns one piece more than there are separators, so an empty text gives one empty piece and
// "a,b," split at commas gives "a", "b" and "". mdb_export_table relies on that last empty piece.
// In the last round end is npos, and substr cuts the oversized count down to what is left.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string> mdb_table_names(const std::filesystem::path& file, bool system) {
    std::vector<std::string> argv{"mdb-tables", "-1"};
    if (system) {
        argv.push_back("-S");
    }
    argv.push_back(file.string());
    std::vector<std::string> names;
    for (std::string& line : split(checked(argv).out, '\n')) {
        // The line feed after the last name leaves an empty piece, which is not a table.
        if (!line.empty()) {
            names.push_back(std::move(line));
        }
    }
    return names;
}

std::vector<SchemaColumn> mdb_schema_columns(const std::filesystem::path& file,
                                             const std::string& table) {
    const CommandResult result =
        checked({"mdb-schema", "-T", table, "--no-relations", file.string(), "access"});
    // Column lines look like "\t[name]\t\t\tLong Integer, ".
    static const std::regex column_line(R"(^\s*\[(.*)\]\s+(.*?),?\s*$)");
    std::vector<SchemaColumn> columns;
    bool inside = false;
    for (const std::string& line : split(result.out, '\n')) {
        // The closing bracket is part of the prefix, so that looking for t does not stop at t1.
        if (line.starts_with("CREATE TABLE [" + table + "]")) {
            inside = true;
        } else if (inside && line.starts_with(");")) {
            return columns;
        } else if (std::smatch match; inside && std::regex_match(line, match, column_line)) {
            columns.push_back({match[1], match[2]});
        }
    }
    throw std::runtime_error("mdb-schema does not describe table " + table + ":\n" + result.out);
}

ExportedTable mdb_export_table(const std::filesystem::path& file, const std::string& table) {
    const CommandResult result =
        checked({"mdb-export", "-Q", "-0", std::string(1, null_marker), "-d",
                 std::string(1, cell_separator), "-R", std::string(1, row_separator), "-T",
                 "%Y-%m-%d %H:%M:%S", file.string(), table});
    std::vector<std::string> lines = split(result.out, row_separator);
    // A row separator also follows the last row, so the final piece must be empty; it is dropped
    // below.
    if (lines.empty() || !lines.back().empty()) {
        throw std::runtime_error("mdb-export output does not end with a row: " + result.out);
    }
    lines.pop_back();
    ExportedTable exported;
    // The header is the first line, so a table without rows still gives its column names.
    exported.columns = split(lines.front(), cell_separator);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        ExportedRow row;
        for (std::string& cell : split(lines[i], cell_separator)) {
            row.push_back(cell == std::string(1, null_marker) ? ExportedCell{}
                                                              : ExportedCell{std::move(cell)});
        }
        exported.rows.push_back(std::move(row));
    }
    return exported;
}

CommandResult mdb_sql(const std::filesystem::path& file, const std::string& statement) {
    return run_command({"mdb-sql", file.string()}, statement);
}

}  // namespace tebrio::test
