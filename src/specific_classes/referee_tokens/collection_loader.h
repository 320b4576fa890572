#pragma once
// Reads the five tables of one championship database into a Collection, in their fixed
// order, joining the records on their keys. Every row that cannot be used ends the
// generation with a message naming the table, the row and the value.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "specific_classes/database/pending_dates.h"
#include "specific_classes/database/sql_result.h"
#include "specific_classes/referee_tokens/referee_tokens.h"

namespace tebrio {

class Database;

class CollectionLoader {
  public:
    // With `left_out`, a row that cannot be used is left out and its message put there (once)
    // instead of ending the generation; a table that cannot be read still ends it.
    CollectionLoader(Database& dbs, std::string dbs_path,
                     std::vector<std::string>* left_out = nullptr)
        : dbs_(dbs), dbs_path_(std::move(dbs_path)), left_out_(left_out) {}

    // Connects and loads the championship header, the three maps and every token, in load
    // order. Throws GenerationError.
    Collection load();

    // Checks that every token of the collection can be printed; throws GenerationError naming
    // the first one that cannot (each record carries its own fault, see token_fault).
    void check_printable(Collection& collection);

  private:
    // The table's rows, checked for their number of values.
    Rows checked(const char* table, SqlResult& result, std::size_t columns);
    Rows checked(const char* table, Rows rows, std::size_t columns);
    void load_championship(Collection& collection, const Rows& rows);
    void load_clubs(Collection& collection, const Rows& rows);
    void load_persons(Collection& collection, const Rows& rows);
    std::optional<Rows> full_year_dates(std::size_t phase_rows);
    // `dates`, when given, holds each phase row's startdate in place of its seventh value.
    void load_events(Collection& collection, const Rows& rows, const std::optional<Rows>& dates);
    // The database's phase rows, with their startdates read by the column's type.
    void load_phases(Collection& collection, const Rows& rows);
    void load_tokens(Collection& collection, const Rows& rows);

    // Throws GenerationError(message), or keeps it in left_out_ and returns.
    void leave_out(const std::string& message);

    Database& dbs_;
    const std::string dbs_path_;
    std::vector<std::string>* const left_out_;
    // The phase's full-year dates, looked up while the statements run.
    std::unique_ptr<PendingDates> dates_;
};

}  // namespace tebrio
