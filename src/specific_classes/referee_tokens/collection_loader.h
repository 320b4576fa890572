#pragma once
// Reads the five tables of one championship database into a Collection, in their fixed
// order, joining the records on their keys. Every row that cannot be used ends the
// generation with a message naming the table, the row and the value.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "specific_classes/database/pending_dates.h"
#include "specific_classes/database/sql_result.h"
#include "specific_classes/referee_tokens/person_index.h"
#include "specific_classes/referee_tokens/referee_tokens.h"

namespace tebrio {

class ChampionshipReader;

class CollectionLoader {
  public:
    // With `left_out`, a row that cannot be printed is left out and named there, with the
    // selected cards it takes, instead of ending the generation; a table that cannot be read
    // still ends it.
    CollectionLoader(ChampionshipReader& reader, std::string dbs_path, LeftOut* left_out = nullptr)
        : reader_(reader), dbs_path_(std::move(dbs_path)), left_out_(left_out) {}

    // Connects and loads the championship header, the three maps and every token, in load
    // order. A row that cannot be printed stays on the records and tokens that need it, to
    // matter only if a selected card does. Throws GenerationError.
    Collection load();

    // Told of the collection being loaded once its swimmers are, while the tables after them
    // are still being read. Work it starts on them goes into the collection's `pending`: the
    // persons stay where they are until that work is done, whatever happens to the loading.
    std::function<void(Collection& loading)> persons_loaded;

    // Checks that every token of the collection can be printed; the first one that cannot
    // ends the generation (GenerationError) unless rows are being left out, when its card goes
    // and its row is named once.
    void check_printable(Collection& collection);

  private:
    // A table's rows, and the messages of those whose number of values is wrong: their
    // values are shifted, so only their first ones (the key) may be trusted.
    struct TableRows {
        Rows rows;
        std::unordered_map<std::size_t, std::string> shifted;
    };
    // The rows of a statement that did not fail.
    Rows& read_rows(const char* table, SqlResult& result);
    TableRows checked(const char* table, SqlResult& result, std::size_t columns);
    TableRows checked(const char* table, Rows rows, std::size_t columns);
    void load_championship(Collection& collection, const TableRows& table);
    void load_clubs(Collection& collection, const TableRows& table);
    void load_persons(Collection& collection, const TableRows& table);
    std::optional<Rows> full_year_dates(std::size_t phase_rows);
    // `dates`, when given, holds each phase row's startdate in place of its seventh value.
    void load_events(Collection& collection, const TableRows& table,
                     const std::optional<Rows>& dates);
    // The database's phase rows, with their startdates read by the column's type.
    void load_phases(Collection& collection, const TableRows& table);
    // The result rows, numbered on from those already made into tokens.
    void load_tokens(Collection& collection, const Rows& rows, std::size_t columns);
    // One result row, the next one: a token, or a fault where its card cannot be placed.
    void load_token(Collection& collection, const Row& row, std::size_t columns);

    // Kept by the collection, for the records and tokens that point at it.
    static const RecordFault& keep(Collection& collection, RecordFault fault);
    // Throws GenerationError with the fault's message, or names its row in left_out_ (once)
    // and counts its card.
    void leave_out(const RecordFault& fault);

    ChampionshipReader& reader_;
    const std::string dbs_path_;
    LeftOut* const left_out_;
    // The phase's full-year dates, looked up while the statements run; known as soon as the
    // lookup starts, owned once the reading is over.
    PendingDates* dates_ = nullptr;
    std::unique_ptr<PendingDates> owned_dates_;
    // While the tables are read, the dates are taken without a word and what the lookup said
    // is told in the phase's turn, once the statements' own words are out.
    bool reading_ = false;
    bool dates_unsaid_ = false;
    // The result rows made into tokens so far, and the event of the last one.
    std::size_t token_rows_ = 0;
    const Event* last_event_ = nullptr;
    Row last_event_row_;  // the row that found it
    // Made at the first result row, once every person is loaded.
    std::optional<PersonIndex> person_index_;
    // Rows that cannot be used, by their key, so that what refers to one is told what is
    // wrong with it rather than that it is missing.
    std::unordered_map<Value, const RecordFault*, ValueHash> bad_clubs_;
    std::unordered_map<Value, const RecordFault*, ValueHash> bad_persons_;
    std::unordered_map<std::string, const RecordFault*> bad_events_;
    // A championship row that cannot be used, told when the header is missing for it.
    std::optional<std::string> bad_championship_;
};

}  // namespace tebrio
