/*
 * Words database failures for the console and builds the SqlFailure that goes back to the caller.
 * Each function has a form that takes a Console, so its lines can be kept for later, and one that
 * makes its own and writes at once.
 */
#include "specific_classes/database/console_failure.h"

namespace tebrio {
namespace {

// Each text is followed by one more blank before what it introduces.
void write_line(Console& console, const char* text, const std::string& what) {
    // The labels already end in a blank, so two stand before the value.
    std::string line = text;
    line += ' ';
    line += what;
    line += '\n';
    console.to_standard_output(line);
}

}  // namespace

void write_failure_line(const std::string& kind) {
    Console console;
    write_failure_line(console, kind);
}

void write_failure_line(Console& console, const std::string& kind) {
    write_line(console, "Error no contemplado: ", kind);
}

void write_statement_failure(const SqlFailure& failure, const std::string& sql) {
    Console console;
    write_statement_failure(console, failure, sql);
}

void write_statement_failure(Console& console, const SqlFailure& failure, const std::string& sql) {
    // The kind comes first and the statement second; the detail is left out of the console.
    write_failure_line(console, failure.kind);
    write_line(console, "Erro ao executar: ", sql);
}

SqlFailure statement_failed(const ConsoleAndUser& kind, std::string detail,
                            const std::string& sql) {
    Console console;
    return statement_failed(console, kind, std::move(detail), sql);
}

SqlFailure statement_failed(Console& console, const ConsoleAndUser& kind, std::string detail,
                            const std::string& sql) {
    // The console wording becomes the failure's kind and the user's wording is carried beside it,
    // so the two may differ in language.
    SqlFailure failure{kind.console, std::move(detail), kind.user, SqlFailureCause::other, {}};
    write_statement_failure(console, failure, sql);
    return failure;
}

}  // namespace tebrio
