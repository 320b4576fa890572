#pragma once
// The result of one statement: its rows, or the failure that stopped it.

#include <string>
#include <utility>
#include <variant>

#include "platform/value.h"

namespace tebrio {

// What the back end could tell about a failure beyond its words.
enum class SqlFailureCause {
    other,       // see the kind and the detail
    damaged,     // the file's pages contradict each other or what the file records
    time_limit,  // the back end gave no sign of life for too long and was stopped
    too_large,   // more output than any championship has
};

struct SqlFailure {
    std::string kind;    // what went wrong, as written after "Error no contemplado: "
    std::string detail;  // what the back end said about it (mdb-sql's standard error), may be empty
    std::string shown_kind;  // the kind in the user's language, for the user's message
    // What the back end could tell beyond its words; for any cause but `other`, shown_kind
    // is the reason the user is given.
    SqlFailureCause cause = SqlFailureCause::other;
    // Why an earlier road could not give the rows either, in the user's language; empty when
    // this was the only road tried.
    std::string other_road;
};

class SqlResult {
  public:
    SqlResult(Rows rows) : v_(std::move(rows)) {}              // NOLINT: implicit by design
    SqlResult(SqlFailure failure) : v_(std::move(failure)) {}  // NOLINT

    bool ok() const { return std::holds_alternative<Rows>(v_); }
    const Rows& rows() const { return std::get<Rows>(v_); }
    Rows& rows() { return std::get<Rows>(v_); }
    const SqlFailure& failure() const { return std::get<SqlFailure>(v_); }
    SqlFailure& failure() { return std::get<SqlFailure>(v_); }

  private:
    std::variant<Rows, SqlFailure> v_;
};

}  // namespace tebrio
