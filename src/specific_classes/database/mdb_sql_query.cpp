#include "specific_classes/database/mdb_sql_query.h"

#include <exception>
#include <system_error>

#include "specific_classes/database/console_failure.h"

#ifndef _WIN32
#include "platform/process/child_process.h"
#include "platform/utf8.h"
#include "specific_classes/database/mdb_sql_output.h"
#endif

namespace tebrio {

std::string mdb_sql_file_argument(const std::string& dbs_path) {
    if (!dbs_path.empty() && dbs_path.front() == '-') {
        return "./" + dbs_path;
    }
    return dbs_path;
}

#ifdef _WIN32

SqlResult query_mdb_sql(const std::string&, const std::string& sql) {
    return statement_failed(format_both("mdb-sql is not used on Windows"), "", sql);
}

#else

SqlResult query_mdb_sql(const std::string& dbs_path, const std::string& sql) {
    ProcessOutput output;
    try {
        output = run_process({"mdb-sql", mdb_sql_file_argument(dbs_path)}, sql + "\n");
    } catch (const ProcessStartError& error) {
        const std::string reason = std::generic_category().message(error.error_number);
        return statement_failed(
            {error.what(), format_translated("mdb-sql cannot be started: {}", reason)}, "", sql);
    } catch (const std::exception& error) {
        return statement_failed(format_both("mdb-sql could not be run: {}", error.what()), "", sql);
    }
    std::string& detail = output.standard_error;
    if (!output.exited) {
        return statement_failed(format_both("mdb-sql was ended by signal {}", output.signal),
                                std::move(detail), sql);
    }
    if (output.exit_status != 0) {
        return statement_failed(
            format_both("mdb-sql ended with exit status {}", output.exit_status), std::move(detail),
            sql);
    }
    if (!is_valid_utf8(output.standard_output)) {
        return statement_failed(format_both("mdb-sql printed text that is not valid UTF-8"),
                                std::move(detail), sql);
    }
    MdbSqlTable table = parse_mdb_sql_output(output.standard_output);
    if (!table.has_header) {
        return statement_failed(format_both("mdb-sql printed no table"), std::move(detail), sql);
    }
    return std::move(table.rows);
}

#endif

}  // namespace tebrio
