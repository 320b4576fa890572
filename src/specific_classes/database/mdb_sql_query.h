#pragma once
// Statements through mdbtools' mdb-sql: the command started from the search path with the
// database file as its one argument, the statement and a line feed on its standard input,
// its table read back from its standard output as it arrives. What it says on standard
// error reaches our console and is kept (its end) as the failure's detail.
//
// Every mdbtools command runs in the same fixed surroundings, whatever the user's: text as
// UTF-8, a HOME of its own, and a time limit on silence.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "specific_classes/database/console.h"
#include "specific_classes/database/console_failure.h"
#include "specific_classes/database/mdb_sql_output.h"
#include "specific_classes/database/sql_result.h"

#include "platform/process/child_process.h"

namespace tebrio {

struct MdbSqlSettings {
    // A command that prints nothing and does not end for this long is stopped.
    std::chrono::milliseconds silence_limit{30000};
    // A command still running after this long is stopped, however busy it is: the biggest
    // championship is read in seconds. Looked at whenever it prints, so one that falls
    // silent is stopped by the silence limit at the latest.
    std::chrono::milliseconds time_limit{600000};
    // More rows than this in one table is no championship: the reading stops there.
    std::size_t max_rows = 1000000;
    // What the rows kept of one table, and of all the tables read together, may take in
    // memory: many times what the biggest championship needs (100,000 results take about
    // 60 MB in all).
    std::size_t max_table_bytes = std::size_t{256} << 20;
    std::size_t max_all_bytes = std::size_t{512} << 20;
    // Where the mdbtools programs are; empty: found on the search path.
    std::string programs_folder;
};

// The command that starts mdbtools' program `name` ("mdb-sql"): from the settings' folder,
// or the bare name for the search path.
std::string mdb_tools_program(const MdbSqlSettings& settings, const std::string& name);

// A command's run, against MdbSqlSettings::time_limit.
class RunDeadline {
  public:
    explicit RunDeadline(std::chrono::milliseconds limit)
        : end_(std::chrono::steady_clock::now() + limit) {}
    // Throws RunTooLong once the time is up.
    void check() const;

  private:
    const std::chrono::steady_clock::time_point end_;
};

class RunTooLong : public std::exception {
  public:
    const char* what() const noexcept override { return "the time limit of the run is up"; }
};

// The words for a command stopped at its time limit, the console's and the user's.
ConsoleAndUser too_long_text(const char* command, const MdbSqlSettings& settings);

// One table's statement, read with the count of rows that the file records for that table.
struct TableQuery {
    std::string table;
    std::string sql;
};

// Every value of the rows is a text. Writes both console lines on failure. mdb-sql ends
// with status 0 also when the file, a table or a column is missing; what marks those
// failures is that no table at all comes back, while a good SELECT always prints its header.
// A damaged file shows in its warnings on standard error and in a count of rows that
// differs from the rows printed.
SqlResult query_mdb_sql(const std::string& dbs_path, const std::string& sql,
                        const MdbSqlSettings& settings = {});
// The same, its console lines to `console`; `cancel`, when set from elsewhere, gives the
// statement up.
SqlResult query_mdb_sql(const std::string& dbs_path, const std::string& sql,
                        const MdbSqlSettings& settings, Console& console,
                        const std::atomic<bool>* cancel);

// Told of each table read, in the order of the statements, as soon as it and every table
// before it have been read, while later ones may still be read: the table's place among the
// statements and its result, whose rows it may take. Never told of a table that failed, nor
// of any after it. Called on the reading's own thread; it must not throw.
using TableReadInOrder = std::function<void(std::size_t table, SqlResult& result)>;

// The rows of one table, handed over one by one as they are read (on that table's reading
// thread, in their order), so that its result comes back with none: whoever takes them need
// not wait for the whole table, nor keep it.
struct RowsHandedOver {
    std::optional<std::size_t> table;  // its place among the statements; none: every table is kept
    RowHandover rows;
};

// All the statements at once, each in its own mdb-sql read by its own thread, and each
// table's rows checked against the count the file records (mdb-count). The results come
// back in the order of `queries`, up to and including the first failure; the console sees
// what it would see if they had run one after another and stopped there. `in_order`, when
// set, is told of each table as it comes; the rows of `handed_over.table`, when it names
// one, are handed over as they are read. `started`, when set, is called once every
// statement's thread has begun, before the first table is told of: for work of the caller's
// that should run beside the statements without holding up their start.
std::vector<SqlResult> query_mdb_sql_tables(const std::string& dbs_path,
                                            const std::vector<TableQuery>& queries,
                                            const MdbSqlSettings& settings = {},
                                            const TableReadInOrder& in_order = {},
                                            const RowsHandedOver& handed_over = {},
                                            const std::function<void()>& started = {});

// How `dbs_path` is handed to mdb-sql: unchanged, except that a relative path beginning
// with "-" gets "./" in front so that it is read as a file and never as an option.
std::string mdb_sql_file_argument(const std::string& dbs_path);

// The options for running any mdbtools command in those surroundings; `home` is the folder
// given to it as HOME.
ProcessOptions mdb_tools_options(const MdbSqlSettings& settings, const std::string& home);

}  // namespace tebrio
