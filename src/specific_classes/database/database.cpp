/*
 * Holds one database connection and runs statements through whichever back end the platform code
 * selects. The variant `conexion` is the state the methods share: `connection` fills it, and the
 * statement methods test which alternative it holds before using it, so a call made too early
 * comes back as a failed result instead of crashing. Exceptions from the ADO side are caught here
 * and turned into console lines and failures, while the other back end passes the path and
 * `mdb_sql` on to the mdb-sql functions.
 */
#include "specific_classes/database/database.h"

#include <exception>

#include "specific_classes/database/console_failure.h"
#include "specific_classes/database/mdb_export_dates.h"
#include "specific_classes/database/mdb_sql_query.h"

namespace tebrio {
namespace {

ConsoleAndUser no_connection() {
    return format_both("no database connection");
}

// ADO's own words come from the provider and the system, in the system's language.
ConsoleAndUser as_said(const std::exception& error) {
    // The same words fill both halves, since there is no translation of the provider's text to
    // show the user.
    return {error.what(), error.what()};
}

// The column's type first: only a Date/Time column is read again through mdb-export.
std::optional<SqlResult> look_up_full_year_dates(const std::string& path, const std::string& table,
                                                 const std::string& column,
                                                 const MdbSqlSettings& settings, Console& console,
                                                 const std::atomic<bool>* cancel) {
    std::variant<std::string, SqlFailure> type =
        mdb_column_type(path, table, column, settings, console, cancel);
    if (auto* const failure = std::get_if<SqlFailure>(&type)) {
        return SqlResult(std::move(*failure));
    }
    // `mdb_column_type` gives an empty string for a column it does not find, so an unknown column
    // also ends here, as no dates and not as a failure.
    if (std::get<std::string>(type) != "DateTime") {
        return std::nullopt;
    }
    return mdb_export_dates(path, table, column, settings, console, cancel);
}

}  // namespace

Database::Database(Platform platform_, std::unique_ptr<AdoProvider> ado)
    : platform(platform_), ado_(ado ? std::move(ado) : make_platform_ado_provider()) {}

std::string Database::connection_string(const std::string& dbs_path) const {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbs_path + ";User Id=" + jet_user +
           ";Password=" + jet_password + ";";
}

void Database::connection(const std::string& dbs_path) {
    if (platform != Platform::win) {
        // Nothing is opened or checked here, so a wrong path can only show once a statement runs.
        conexion = dbs_path;
        return;
    }
    // The previous connection goes first, so that a failed opening leaves none behind.
    conexion = std::monostate{};
    try {
        std::unique_ptr<AdoConnection> opened = ado_->open(connection_string(dbs_path));
        // A null connection is made to take the same way out as a thrown error: one console line,
        // with `conexion` left empty.
        if (!opened) {
            throw AdoError("the ADO provider gave no connection");
        }
        conexion = std::move(opened);
    } catch (const std::exception& error) {
        write_failure_line(error.what());
    }
}

SqlResult Database::exec_sql(const std::string& sql) {
    return platform == Platform::win ? exec_sql_win(sql) : exec_sql_lin(sql);
}

SqlResult Database::exec_sql_win(const std::string& sql) {
    auto* const held = std::get_if<std::unique_ptr<AdoConnection>>(&conexion);
    // Two cases count as unconnected: another alternative is held, or the pointer held is null.
    if (held == nullptr || !*held) {
        return statement_failed(no_connection(), "", sql);
    }
    try {
        return (*held)->execute(sql);
    } catch (const std::exception& error) {
        return statement_failed(as_said(error), "", sql);
    }
}

SqlResult Database::exec_sql_lin(const std::string& sql) {
    const auto* const path = std::get_if<std::string>(&conexion);
    if (path == nullptr) {
        return statement_failed(no_connection(), "", sql);
    }
    return query_mdb_sql(*path, sql, mdb_sql);
}

std::vector<SqlResult> Database::exec_tables(const std::vector<TableQuery>& queries) {
    if (platform == Platform::win) {
        std::vector<SqlResult> results;
        for (const TableQuery& query : queries) {
            results.push_back(exec_sql_win(query.sql));
            // The failed result is already stored when the loop stops, so it is the last one: if
            // the second of three queries fails, two results come back.
            if (!results.back().ok()) {
                break;
            }
        }
        return results;
    }
    const auto* const path = std::get_if<std::string>(&conexion);
    if (path == nullptr) {
        std::vector<SqlResult> results;
        // An empty list has no statement to blame, and `front()` on it would be undefined, so it
        // gives an empty result even with no connection.
        if (!queries.empty()) {
            results.emplace_back(statement_failed(no_connection(), "", queries.front().sql));
        }
        return results;
    }
    return query_mdb_sql_tables(*path, queries, mdb_sql);
}

std::unique_ptr<PendingDates> Database::full_year_dates_later(const std::string& table,
                                                              const std::string& column) {
    const auto* const path = std::get_if<std::string>(&conexion);
    if (platform == Platform::win || path == nullptr) {
        return nullptr;
    }
    // The lambda captures copies because it runs on another thread, where later changes to
    // `conexion` or `mdb_sql` must not reach it.
    return std::make_unique<PendingDates>([path = *path, table, column, settings = mdb_sql](
                                              Console& console, const std::atomic<bool>* cancel) {
        return look_up_full_year_dates(path, table, column, settings, console, cancel);
    });
}

void Database::close() {
    auto* const held = std::get_if<std::unique_ptr<AdoConnection>>(&conexion);
    // A path held for mdb-sql stays in `conexion`, so statements still run after this call.
    if (held == nullptr || !*held) {
        return;
    }
    try {
        (*held)->close();
    } catch (const std::exception& error) {
        write_failure_line(error.what());
    }
    // Reached after a failed close as well, so later statements find no connection.
    conexion = std::monostate{};
}

}  // namespace tebrio
