/*
 * Finds a column's type and reads its dates by running mdbtools commands and parsing what they
 * print. `mdb_column_type` asks mdb-sql to describe the table; `mdb_export_dates` runs mdb-export
 * on the whole table, collects its CSV under a time and a size limit, parses it and keeps the one
 * column asked for. The output is checked in order (how the process ended, encoding, header, shape
 * of each row), and the first check that fails decides the failure returned.
 */
#include "specific_classes/database/mdb_export_dates.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <system_error>

#include "platform/translate.h"
#include "specific_classes/database/console_failure.h"
#include "specific_classes/database/mdb_sql_output.h"
#include "specific_classes/database/mdb_sql_query.h"

#include "platform/process/child_process.h"
#include "platform/process/private_folder.h"
#include "platform/utf8.h"

namespace tebrio {

// Each pass of the loop reads one value and then the separator after it; a row is stored when its
// value is not followed by a comma. An empty line therefore becomes a row of one null, which is
// how a null looks in a table of one column.
std::variant<Rows, std::monostate> parse_mdb_export_output(std::string_view text) {
    Rows rows;
    Row row;
    std::size_t at = 0;
    while (at < text.size()) {
        Value value;
        if (text[at] == '"') {
            std::string quoted;
            ++at;
            for (;;) {
                const std::size_t quote = text.find('"', at);
                if (quote == std::string_view::npos) {
                    return std::monostate{};
                }
                quoted.append(text.substr(at, quote - at));
                at = quote + 1;
                // A second quote right after the first stands for one quote inside the value, so
                // the search goes on: "a""b" is read as a"b.
                if (at < text.size() && text[at] == '"') {
                    quoted += '"';
                    ++at;
                    continue;
                }
                break;
            }
            value = Value(std::move(quoted));
        } else {
            const std::size_t end = std::min(text.find_first_of(",\n", at), text.size());
            // With nothing between the separators, `value` stays as constructed, which is the
            // null; a quoted empty value becomes an empty text instead.
            if (end > at) {
                value = Value(std::string(text.substr(at, end - at)));
            }
            at = end;
        }
        row.push_back(std::move(value));
        if (at < text.size() && text[at] == ',') {
            ++at;
            // After a comma at the end of a line or of the text, the loop would not read the
            // missing last value, so it is added here: "a," followed by a line feed gives a text
            // and a null.
            if (at < text.size() && text[at] != '\n') {
                continue;
            }
            row.emplace_back();  // a null at the end of the line
        }
        if (at < text.size() && text[at] == '\n') {
            ++at;
        }
        rows.push_back(std::move(row));
        row.clear();
    }
    if (!row.empty()) {
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// mdb-export's standard error reaches the console as it arrives, through `console`.
ProcessOptions mdb_export_options(const MdbSqlSettings& settings, const std::string& home,
                                  Console& console, const std::atomic<bool>* cancel) {
    ProcessOptions options = mdb_tools_options(settings, home);
    // The callback holds `console` by reference, so the console must outlive the run.
    options.on_standard_error = [&console](std::string_view piece) {
        console.to_standard_error(piece);
    };
    options.cancel = cancel;
    return options;
}

// Access names are not case-sensitive.
bool same_name(std::string_view a, std::string_view b) {
    // The four-iterator form also compares lengths, so a name never matches a longer one that
    // begins with it. The casts are needed because `tolower` is undefined for negative `char`
    // values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::variant<std::string, SqlFailure> mdb_column_type(
    const std::string& dbs_path, const std::string& table, const std::string& column,
    const MdbSqlSettings& settings, Console& console, const std::atomic<bool>* cancel) {
    SqlResult described =
        query_mdb_sql(dbs_path, "DESCRIBE TABLE " + table, settings, console, cancel);
    if (!described.ok()) {
        return described.failure();
    }
    for (const Row& row : described.rows()) {
        // The first cell is taken as the column's name and the second as its type; the size test
        // keeps shorter rows from being read past their end.
        if (row.size() >= 2 && same_name(row[0].text_form(), column)) {
            return row[1].text_form();
        }
    }
    return std::string();
}

SqlResult mdb_export_dates(const std::string& dbs_path, const std::string& table,
                           const std::string& column, const MdbSqlSettings& settings,
                           Console& console, const std::atomic<bool>* cancel) {
    // The console's second line names the command, as it names a statement.
    const std::string command = "mdb-export " + dbs_path + " " + table;
    // The same fixed surroundings as mdb-sql: no charset of the user's, no ~/.mdbhistory.
    const PrivateFolder home;
    ProcessOutput output;
    // Its table is kept whole, so it is held to one table's share of memory.
    std::string printed;
    try {
        // The deadline is created before the command starts and is checked at each piece of
        // output, before that piece is kept.
        const RunDeadline deadline(settings.time_limit);
        ProcessOptions options = mdb_export_options(settings, home.path(), console, cancel);
        options.on_output = [&](std::string_view piece) {
            deadline.check();
            // Tested before appending, so `printed` cannot pass the limit: with a limit of 100
            // bytes and 90 held, a piece of 10 is kept and one of 11 is refused.
            if (printed.size() + piece.size() > settings.max_table_bytes) {
                throw MdbSqlOutputTooLarge("more output than a table can have",
                                           OutputLimit::table_bytes);
            }
            printed.append(piece);
        };
        // The same format is given for dates and for dates with a time, so both print alike. The
        // "--" ends the options, so that a table name beginning with "-" is not taken for one.
        output = run_process({mdb_tools_program(settings, "mdb-export"), "-D", "%d/%m/%Y", "-T",
                              "%d/%m/%Y", "--", mdb_sql_file_argument(dbs_path), table},
                             "", options);
        // The callback collected the text, so it is put back where the checks below read it.
        output.standard_output = std::move(printed);
    } catch (const ProcessStartError& error) {
        const std::string reason = std::generic_category().message(error.error_number);
        return statement_failed(
            console, {error.what(), format_translated("mdb-export cannot be started: {}", reason)},
            "", command);
    } catch (const RunTooLong&) {
        SqlFailure failure =
            statement_failed(console, too_long_text("mdb-export", settings), "", command);
        failure.cause = SqlFailureCause::time_limit;
        return failure;
    } catch (const MdbSqlOutputTooLarge&) {
        // The shift by 20 turns bytes into whole megabytes for the message, so 268435456 is shown
        // as 256.
        SqlFailure failure = statement_failed(
            console,
            format_both("the rows of the table {} take more than {} MB, more than any "
                        "championship needs",
                        table, std::to_string(settings.max_table_bytes >> 20)),
            "", command);
        failure.cause = SqlFailureCause::too_large;
        // The general handler has to stay last, or it would catch the cases above and their causes
        // would be lost.
        return failure;
    } catch (const std::exception& error) {
        return statement_failed(
            console, format_both("mdb-export could not be run: {}", error.what()), "", command);
    }
    // Several branches below move from this reference; each of them returns at once, so the text
    // is moved at most once.
    std::string& detail = output.standard_error;
    // Comes before the exit status, which means something only for a process that ended by itself.
    if (!output.exited) {
        return statement_failed(console,
                                format_both("mdb-export was ended by signal {}", output.signal),
                                std::move(detail), command);
    }
    if (output.exit_status != 0) {
        return statement_failed(
            console, format_both("mdb-export ended with exit status {}", output.exit_status),
            std::move(detail), command);
    }
    // Must come before parsing, since the parser requires valid UTF-8.
    if (!is_valid_utf8(output.standard_output)) {
        return statement_failed(console,
                                format_both("mdb-export printed text that is not valid UTF-8"),
                                std::move(detail), command);
    }
    auto parsed = parse_mdb_export_output(output.standard_output);
    Rows* const rows = std::get_if<Rows>(&parsed);
    // Empty output parses to no rows at all and is a failure, while a header alone is a table
    // without rows and gives an empty, successful result.
    if (rows == nullptr || rows->empty()) {
        return statement_failed(console, format_both("mdb-export printed no table"),
                                std::move(detail), command);
    }
    const Row& header = rows->front();
    const auto named = std::find_if(header.begin(), header.end(), [&](const Value& name) {
        return same_name(name.text_form(), column);
    });
    if (named == header.end()) {
        return statement_failed(console, format_both("mdb-export printed no column {}", column),
                                std::move(detail), command);
    }
    const std::size_t place = static_cast<std::size_t>(named - header.begin());
    Rows values;
    values.reserve(rows->size() - 1);
    for (std::size_t i = 1; i < rows->size(); ++i) {
        Row& row = (*rows)[i];
        // Keeps `row[place]` within bounds and refuses a row whose values may have shifted to
        // other columns. The header is row 0, so `i` numbers the data rows from 1.
        if (row.size() != header.size()) {
            return statement_failed(
                console,
                format_both("mdb-export printed {} values in its row {}, where its header names {}",
                            row.size(), i, header.size()),
                std::move(detail), command);
        }
        values.push_back(Row{std::move(row[place])});
    }
    return values;
}

}  // namespace tebrio
