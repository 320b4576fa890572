#include "specific_classes/database/console_failure.h"

#include <cstdio>

namespace tebrio {
namespace {

// Each text is followed by one more blank before what it introduces.
void write_line(const char* text, const std::string& what) {
    std::fputs(text, stdout);
    std::fputc(' ', stdout);
    std::fwrite(what.data(), 1, what.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

void write_failure_line(const std::string& kind) {
    write_line("Error no contemplado: ", kind);
}

void write_statement_failure(const SqlFailure& failure, const std::string& sql) {
    write_failure_line(failure.kind);
    write_line("Erro ao executar: ", sql);
}

SqlFailure statement_failed(const ConsoleAndUser& kind, std::string detail,
                            const std::string& sql) {
    SqlFailure failure{kind.console, std::move(detail), kind.user};
    write_statement_failure(failure, sql);
    return failure;
}

}  // namespace tebrio
