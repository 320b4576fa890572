#include "specific_classes/database/database.h"

namespace tebrio {

// Placeholder until the back ends land.
Database::Database(std::string platform_, std::unique_ptr<AdoProvider> ado)
    : platform(std::move(platform_)), ado_(std::move(ado)) {}

void Database::connection(const std::string& dbs_path) { conexion = dbs_path; }
SqlResult Database::exec_sql(const std::string& sql) { return exec_sql_lin(sql); }
SqlResult Database::exec_sql_win(const std::string&) { return SqlFailure{"not built", ""}; }
SqlResult Database::exec_sql_lin(const std::string&) { return SqlFailure{"not built", ""}; }
void Database::close() {}

}  // namespace tebrio
