#pragma once
// The console lines of a database failure, on standard output, never translated.

#include <string>

#include "platform/translate.h"
#include "specific_classes/database/console.h"
#include "specific_classes/database/sql_result.h"

namespace tebrio {

// "Error no contemplado: " and the kind: every failure. Without a Console, written at once.
void write_failure_line(const std::string& kind);
void write_failure_line(Console& console, const std::string& kind);

// Both lines, the second one repeating the statement; gives the failure back, its kind
// untranslated as on the console and translated for the user.
SqlFailure statement_failed(const ConsoleAndUser& kind, std::string detail, const std::string& sql);
SqlFailure statement_failed(Console& console, const ConsoleAndUser& kind, std::string detail,
                            const std::string& sql);

// Both lines for a failure made earlier.
void write_statement_failure(const SqlFailure& failure, const std::string& sql);
void write_statement_failure(Console& console, const SqlFailure& failure, const std::string& sql);

}  // namespace tebrio
