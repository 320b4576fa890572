#pragma once
// One statement through mdbtools' mdb-sql: the command started from the search path with
// the database file as its one argument, the statement and a line feed on its standard
// input, its table read back from its standard output. What it says on standard error
// reaches our console unchanged and is kept as the failure's detail.

#include <string>

#include "specific_classes/database/sql_result.h"

namespace tebrio {

// Every value of the rows is a text. Writes both console lines on failure. mdb-sql ends
// with status 0 also when the file, a table or a column is missing; what marks those
// failures is that no table at all comes back, while a good SELECT always prints its header.
SqlResult query_mdb_sql(const std::string& dbs_path, const std::string& sql);

// How `dbs_path` is handed to mdb-sql: unchanged, except that a relative path beginning
// with "-" gets "./" in front so that it is read as a file and never as an option.
std::string mdb_sql_file_argument(const std::string& dbs_path);

}  // namespace tebrio
