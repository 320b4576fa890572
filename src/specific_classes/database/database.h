#pragma once
// Opens the championship database and runs one SELECT at a time on it. Two back ends,
// chosen by the platform code: "win" goes through ADO and the Jet 4.0 provider, "lin" runs
// mdbtools' mdb-sql once per statement. Neither lets a failure out: failures are written to
// the console and come back as a failed SqlResult.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/platform_code.h"
#include "specific_classes/database/mdb_sql_query.h"
#include "specific_classes/database/pending_dates.h"
#include "specific_classes/database/sql_result.h"

namespace tebrio {

class Database {
  public:
    // `ado` opens connections for the "win" back end; by default the platform's own
    // provider (COM on Windows; elsewhere one that always fails to open). Any platform code
    // other than "win" selects the mdb-sql back end.
    explicit Database(Platform platform, std::unique_ptr<AdoProvider> ado = nullptr);

    void connection(const std::string& dbs_path);
    SqlResult exec_sql(const std::string& sql);
    SqlResult exec_sql_win(const std::string& sql);
    SqlResult exec_sql_lin(const std::string& sql);
    // On "lin", when `column` of `table` is a Date/Time column: its values with the full year,
    // DD/MM/YYYY, one row of one value each in the table's order, since mdb-sql keeps only two
    // year digits (see mdb_export_dates.h); nothing for a column of another type, whose values
    // the statements give as they stand. Looked up on a thread of its own from now on, while
    // the statements run; its outcome, and what it says on the console, come with
    // PendingDates::take. No lookup on "win", where ADO hands dates over whole, or with no
    // connection.
    std::unique_ptr<PendingDates> full_year_dates_later(const std::string& table,
                                                        const std::string& column);
    // The statements of several tables, in their order, up to and including the first that
    // fails. The mdb-sql back end runs them all at once and checks each table's count of
    // rows against the one the file records.
    std::vector<SqlResult> exec_tables(const std::vector<TableQuery>& queries);
    // Closes and drops the ADO connection; the mdb-sql back end holds nothing open.
    void close();

    // The ADO connection string for `dbs_path` with this object's account.
    std::string connection_string(const std::string& dbs_path) const;

    const Platform platform;
    // Nothing before the first connection; the open ADO connection on "win" (nothing after a
    // failed opening); the database path on "lin".
    std::variant<std::monostate, std::unique_ptr<AdoConnection>, std::string> conexion;
    std::string jet_user = "Admin";  // the Jet engine's default account
    std::string jet_password;
    MdbSqlSettings mdb_sql;

  private:
    std::unique_ptr<AdoProvider> ado_;
};

}  // namespace tebrio
