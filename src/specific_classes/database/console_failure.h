#pragma once
// The console lines of a database failure, on standard output, never translated.

#include <string>

#include "specific_classes/database/sql_result.h"

namespace tebrio {

// "Error no contemplado: " and the kind: every failure.
void write_failure_line(const std::string& kind);

// Both lines, the second one repeating the statement; gives the failure back.
SqlFailure statement_failed(std::string kind, std::string detail, const std::string& sql);

}  // namespace tebrio
