/*
 * Reads tables through mdb-sql while a second lookup fetches one date column through mdb-export.
 * The statements' threads start first, then the lookup is created from their start callback, and
 * both come back together. The lookup yields a failure, the dates, or nothing when the column is
 * of another type.
 */
#include "specific_classes/database/mdb_tools_reader.h"

#include "specific_classes/database/mdb_export_dates.h"

namespace tebrio {
namespace {

// The column's type first: only a Date/Time column is read again through mdb-export.
std::optional<SqlResult> look_up_full_year_dates(const std::string& path, const DateColumn& dates,
                                                 const MdbSqlSettings& settings, Console& console,
                                                 const std::atomic<bool>* cancel) {
    std::variant<std::string, SqlFailure> type =
        mdb_column_type(path, dates.table, dates.column, settings, console, cancel);
    // Must come before the std::get below, which throws when the variant holds the failure.
    if (auto* const failure = std::get_if<SqlFailure>(&type)) {
        return SqlResult(std::move(*failure));
    }
    if (std::get<std::string>(type) != "DateTime") {
        return std::nullopt;
    }
    return mdb_export_dates(path, dates.table, dates.column, settings, console, cancel);
}

}  // namespace

TablesRead MdbToolsReader::read(const std::string& dbs_path, const std::vector<TableQuery>& queries,
                                const DateColumn& dates, const ReadListener& listener) {
    // The lookup runs while the statements do, started just after them: the statements'
    // longest one is what the whole reading waits for.
    std::unique_ptr<PendingDates> pending;
    const auto start_lookup = [&] {
        pending = full_year_dates_later(dbs_path, dates);
        // The listener gets a reference to the heap object, which stays valid when its unique_ptr
        // is moved into the result.
        if (listener.dates_started) {
            listener.dates_started(*pending);
        }
    };
    std::vector<SqlResult> results = query_mdb_sql_tables(
        dbs_path, queries, settings, listener.table_read, listener.rows, start_lookup);
    // With empty `queries`, or a path that is no regular file, the callback is never called;
    // starting here keeps the returned pointer from being null.
    if (!pending) {
        start_lookup();  // no statement was started
    }
    return {std::move(results), std::move(pending)};
}

SqlResult MdbToolsReader::exec_sql(const std::string& dbs_path, const std::string& sql) const {
    return query_mdb_sql(dbs_path, sql, settings);
}

std::unique_ptr<PendingDates> MdbToolsReader::full_year_dates_later(const std::string& dbs_path,
                                                                    const DateColumn& dates) const {
    // Path, column and settings are copied, since the lookup may outlive this call's arguments and
    // the reader.
    return std::make_unique<PendingDates>([path = dbs_path, dates, settings = settings](
                                              Console& console, const std::atomic<bool>* cancel) {
        return look_up_full_year_dates(path, dates, settings, console, cancel);
    });
}

}  // namespace tebrio
