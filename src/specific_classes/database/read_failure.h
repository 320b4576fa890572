#pragma once
// The message for a statement that failed: what is wrong with the database file when that
// can be told from the file itself (missing, a folder, empty, not an Access file, damaged),
// else what is wrong with the table, in the words of the back end without its noise.

#include <string>

#include "specific_classes/database/sql_result.h"

namespace tebrio {

// One line: "Cannot read the database "<path>": <reason>" when the file is at fault,
// "Cannot read the table <table> of "<path>": <reason>" otherwise.
std::string read_failure_message(const std::string& dbs_path, const std::string& table,
                                 const SqlFailure& failure);

}  // namespace tebrio
