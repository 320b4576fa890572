#include "specific_classes/referee_tokens/collection_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "platform/translate.h"
#include "specific_classes/database/championship_reader.h"
#include "specific_classes/database/read_failure.h"
#include "specific_classes/database/statements.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/lenex/lenex_tables.h"
#include "specific_classes/lenex/source_kind.h"
#include "specific_classes/referee_tokens/rows_in_waiting.h"

namespace tebrio {
namespace {

// Made for every result row, so put together by hand rather than through a format.
std::string event_code(const Row& row) {
    std::string code = row[0].text_form();
    for (std::size_t i = 1; i < 4; ++i) {
        code += '.';
        code += row[i].text_form();
    }
    return code;
}

// The key of the events map. A Lenex file adds the event's own id as an eighth value: two
// rounds (heats and semi-finals) can agree in all four codes.
std::string event_key(const Row& row) {
    std::string key = event_code(row);
    if (row.size() > 7) {
        key += "#" + row[7].text_form();
    }
    return key;
}

// Equal values have the same text form; unequal ones may too (the number 1 and the text "1").
bool same_text_form(const Value& a, const Value& b) {
    return a == b || a.text_form() == b.text_form();
}

// Whether two rows have the same event key (see event_key).
bool same_event(const Row& a, const Row& b) {
    if (a.size() < 4 || b.size() < 4 || (a.size() > 7) != (b.size() > 7) ||
        (a.size() > 7 && !same_text_form(a[7], b[7]))) {
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (!same_text_form(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// The whole number in `value`, or the end of the generation naming where it stood.
// `where` gives the message's opening words; it is called only for the message, since most
// rows need none and a result table has tens of thousands of them.
template <typename Where>
std::int64_t whole_number(const Value& value, const Where& where, const char* column) {
    if (const auto number = value.to_int()) {
        return *number;
    }
    if (value.is_null()) {
        throw GenerationError(format_translated("{}: {} is empty, where a whole number is expected",
                                                where(), column));
    }
    throw GenerationError(format_translated("{}: {} \"{}\" is not a whole number", where(), column,
                                            value.text_form()));
}

// What is wrong with row `i` of `table` when it has not `columns` values.
std::string shifted_row(const char* table, std::size_t i, const Row& row, std::size_t columns) {
    return format_translated(
        "{} row {}: {} values where {} are read; a value holding \"|\" or a line "
        "break shifts the values of its row (the row begins \"{}\")",
        table, i + 1, row.size(), columns, row.empty() ? "" : row[0].text_form());
}

}  // namespace

Rows& CollectionLoader::read_rows(const char* table, SqlResult& result) {
    if (!result.ok()) {
        throw GenerationError(read_failure_message(dbs_path_, table, result.failure()));
    }
    return result.rows();
}

CollectionLoader::TableRows CollectionLoader::checked(const char* table, SqlResult& result,
                                                      std::size_t columns) {
    return checked(table, std::move(read_rows(table, result)), columns);
}

CollectionLoader::TableRows CollectionLoader::checked(const char* table, Rows rows,
                                                      std::size_t columns) {
    TableRows checked_rows{std::move(rows), {}};
    const Rows& all = checked_rows.rows;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].size() != columns) {
            checked_rows.shifted.emplace(i, shifted_row(table, i, all[i], columns));
        }
    }
    return checked_rows;
}

const RecordFault& CollectionLoader::keep(Collection& collection, RecordFault fault) {
    collection.row_faults.push_back(std::make_unique<const RecordFault>(std::move(fault)));
    return *collection.row_faults.back();
}

void CollectionLoader::load_championship(Collection& collection, const TableRows& table) {
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        if (const auto shifted = table.shifted.find(i); shifted != table.shifted.end()) {
            bad_championship_ = shifted->second;
            continue;
        }
        const Row& row = table.rows[i];
        collection.header = {true, row[0], row[1]};
    }
}

void CollectionLoader::load_clubs(Collection& collection, const TableRows& table) {
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const Row& row = table.rows[i];
        if (const auto shifted = table.shifted.find(i); shifted != table.shifted.end()) {
            if (!row.empty()) {
                bad_clubs_.insert_or_assign(
                    row[0],
                    &keep(collection, {"clubdesc", i + 1, row[0].text_form(), shifted->second}));
            }
            continue;
        }
        collection.clubs.insert_or_assign(row[0],
                                          std::make_unique<const Club>(Club{row[0], row[1]}));
    }
}

void CollectionLoader::load_persons(Collection& collection, const TableRows& table) {
    collection.persons.reserve(table.rows.size());
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const Row& row = table.rows[i];
        if (const auto shifted = table.shifted.find(i); shifted != table.shifted.end()) {
            if (!row.empty()) {
                bad_persons_.insert_or_assign(
                    row[0],
                    &keep(collection, {"register", i + 1, row[0].text_form(), shifted->second}));
            }
            continue;
        }
        // Put together only for a message: most swimmers have none.
        const auto where = [&] {
            return format_translated("register row {} (registerid {})", i + 1, row[0].text_form());
        };
        // What is wrong with a swimmer matters only when the swimmer has a selected card.
        std::optional<RecordFault> fault;
        const Club* club = collection.missing_club.get();
        if (const auto found = collection.clubs.find(row[5]); found != collection.clubs.end()) {
            club = found->second.get();
        } else if (const auto bad = bad_clubs_.find(row[5]); bad != bad_clubs_.end()) {
            fault = *bad->second;
        } else {
            fault = RecordFault{"register", i + 1, row[0].text_form(),
                                format_translated("{}: club \"{}\" is not in clubdesc", where(),
                                                  row[5].text_form())};
        }
        const char* null_name = row[2].is_null()   ? "familyname"
                                : row[3].is_null() ? "givenname"
                                                   : nullptr;
        if (!fault && null_name != nullptr) {
            fault = RecordFault{"register", i + 1, row[0].text_form(),
                                format_translated("{}: {} is empty (null)", where(), null_name)};
        }
        auto person = std::make_unique<const Person>(
            Person{row[1], row[3].text_form(), row[2].text_form(), row[4], *club, row[6],
                   row.size() > 7 ? row[7].text_form() : std::string(), std::move(fault)});
        collection.persons.insert_or_assign(row[0], std::move(person));
    }
    if (persons_loaded) {
        persons_loaded(collection);
    }
}

// A Date/Time startdate comes with its full year from the database (mdb-sql's own form has
// two year digits); a text startdate is read as it stands, whatever it looks like, since only
// the column's type tells a date from a text that resembles one.
std::optional<Rows> CollectionLoader::full_year_dates(std::size_t phase_rows) {
    std::optional<SqlResult> dates;
    if (dates_ != nullptr && reading_) {
        dates_unsaid_ = true;
        dates = dates_->take_unsaid();
    } else if (dates_ != nullptr) {
        dates = dates_->take();
    }
    if (!dates) {
        return std::nullopt;
    }
    if (!dates->ok()) {
        throw GenerationError(read_failure_message(dbs_path_, "phase", dates->failure()));
    }
    if (dates->rows().size() != phase_rows) {
        throw GenerationError(format_translated(
            "Cannot read the table {} of \"{}\": {}", "phase", dbs_path_,
            format_translated("mdb-export gives {} startdate values for {} rows; the file may be "
                              "damaged",
                              dates->rows().size(), phase_rows)));
    }
    return std::move(dates->rows());
}

void CollectionLoader::load_phases(Collection& collection, const TableRows& table) {
    load_events(collection, table, full_year_dates(table.rows.size()));
}

void CollectionLoader::load_events(Collection& collection, const TableRows& table,
                                   const std::optional<Rows>& dates) {
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const Row& row = table.rows[i];
        if (const auto shifted = table.shifted.find(i); shifted != table.shifted.end()) {
            // Its event's four codes come first, so they stand even when later values shift.
            if (row.size() >= 4) {
                bad_events_.insert_or_assign(
                    event_key(row),
                    &keep(collection, {"phase", i + 1, event_code(row), shifted->second}));
            }
            continue;
        }
        const std::string code = event_code(row);
        const std::string where = format_translated("phase row {} (event {})", i + 1, code);
        try {
            const Value& startdate = dates ? (*dates)[i][0] : row[6];
            const auto place = [&where] { return where; };
            auto event = std::make_unique<const Event>(
                row[0].text_form(), row[1].text_form(), row[2],
                whole_number(row[3], place, "phasecode"), whole_number(row[4], place, "phaseorder"),
                whole_number(row[5], place, "sessionorder"), startdate.text_form(),
                RecordPlace{"phase", i + 1, code, where});
            collection.events.insert_or_assign(event_key(row), std::move(event));
        } catch (const GenerationError& fault) {
            bad_events_.insert_or_assign(event_key(row),
                                         &keep(collection, {"phase", i + 1, code, fault.what()}));
        }
    }
}

void CollectionLoader::load_tokens(Collection& collection, const Rows& rows, std::size_t columns) {
    collection.tokens.reserve(collection.tokens.size() + rows.size());
    for (const Row& row : rows) {
        load_token(collection, row, columns);
    }
}

void CollectionLoader::load_token(Collection& collection, const Row& row, std::size_t columns) {
    const std::size_t i = token_rows_++;
    const auto fault_here = [&](std::string message) -> const RecordFault& {
        return keep(collection, {"result", i + 1, std::to_string(i + 1), std::move(message)});
    };
    if (row.size() != columns) {
        collection.unplaced.push_back(&fault_here(shifted_row("result", i, row, columns)));
        return;
    }
    const auto where = [i] { return format_translated("result row {}", i + 1); };
    // The rows of one heat follow one another, so most rows name the event of the row
    // before: found again without putting its key together.
    if (last_event_ == nullptr || !same_event(row, last_event_row_)) {
        const auto found = collection.events.find(event_key(row));
        last_event_ = found == collection.events.end() ? nullptr : found->second.get();
        last_event_row_ = row;
    }
    if (last_event_ == nullptr) {
        const auto bad = bad_events_.find(event_key(row));
        collection.unplaced.push_back(
            bad != bad_events_.end() ? bad->second
                                     : &fault_here(format_translated("{}: event {} is not in phase",
                                                                     where(), event_code(row))));
        return;
    }
    Token token{last_event_, nullptr, 0, 0};
    if (!person_index_) {
        person_index_.emplace(collection.persons);
    }
    if (const Person* const person = person_index_->find(row[4]); person != nullptr) {
        token.person = person;
    } else if (const auto bad = bad_persons_.find(row[4]); bad != bad_persons_.end()) {
        token.fault = bad->second;
    } else {
        token.fault = &fault_here(format_translated("{}: registration {} is not in register",
                                                    where(), row[4].text_form()));
    }
    try {
        token.unit = whole_number(row[5], where, "unitcode");
        token.lane = whole_number(row[6], where, "lane");
    } catch (const GenerationError& fault) {
        if (token.fault == nullptr) {
            token.fault = &fault_here(fault.what());
        }
    }
    collection.tokens.push_back(token);
}

Collection CollectionLoader::load() {
    Collection collection;
    if (source_kind(dbs_path_) != SourceKind::database) {
        const LenexTables tables = read_lenex_file(dbs_path_);
        load_championship(collection, checked("championship", tables.championship, 2));
        load_clubs(collection, checked("clubdesc", tables.clubdesc, 2));
        load_persons(collection, checked("register", tables.register_rows, 8));
        load_events(collection, checked("phase", tables.phase, 8), std::nullopt);
        load_tokens(collection, tables.result, 8);
        collection.unseeded_entries = tables.unseeded;
        collection.pool_first_lane = tables.lane_min;
        collection.pool_last_lane = tables.lane_max;
        return collection;
    }
    struct Table {
        const char* name;
        const char* sql;
        std::size_t columns;
        void (CollectionLoader::*load)(Collection&, const TableRows&);
    };
    static constexpr Table kTables[] = {
        {"championship", statements::kChampionship, 2, &CollectionLoader::load_championship},
        {"clubdesc", statements::kClubdesc, 2, &CollectionLoader::load_clubs},
        {"register", statements::kRegister, 7, &CollectionLoader::load_persons},
        {"phase", statements::kPhase, 7, &CollectionLoader::load_phases},
    };
    constexpr std::size_t kResult = std::size(kTables);
    constexpr std::size_t kResultColumns = 7;
    std::vector<TableQuery> queries;
    for (const Table& table : kTables) {
        queries.push_back({table.name, table.sql});
    }
    queries.push_back({"result", statements::kResult});
    // What the rows give is the same whether they were made into tokens as they came or come
    // with the result: those are the ones the road did not hand over.
    const auto load_table = [&](std::size_t i, SqlResult& result) {
        if (i == kResult) {
            load_tokens(collection, read_rows("result", result), kResultColumns);
            return;
        }
        const Table& table = kTables[i];
        (this->*table.load)(collection, checked(table.name, result, table.columns));
    };
    // The tables before the results are loaded as soon as they and the ones before them are
    // read, and then the result rows become tokens as they come: the results take longest to
    // read by far, and what is left once their last row is in is only their own checks. A
    // failure is still told in its table's turn, so the first table at fault is the one
    // named; the rows of a result that fails are never used.
    std::size_t loaded = 0;
    std::exception_ptr early_failure;
    RowsInWaiting result_rows;
    const auto load_early = [&](std::size_t i, SqlResult& result) {
        if (i != loaded || i >= kResult || early_failure) {
            return;
        }
        try {
            load_table(i, result);
            ++loaded;
            if (loaded == kResult) {
                result_rows.start([&](Row&& row) { load_token(collection, row, kResultColumns); });
            }
        } catch (...) {
            early_failure = std::current_exception();  // told in its table's turn
            result_rows.give_up();
        }
    };
    ReadListener listener{
        .table_read = load_early,
        .dates_started = [this](PendingDates& dates) { dates_ = &dates; },
        .rows = {kResult, [&](Row&& row) { result_rows.hand_over(std::move(row)); }}};
    reading_ = true;
    TablesRead read = reader_.read(dbs_path_, queries, {"phase", "startdate"}, listener);
    reading_ = false;
    owned_dates_ = std::move(read.dates);
    dates_ = owned_dates_.get();
    // The statements have said their words: now it is the phase's turn, if it was loaded.
    if (dates_unsaid_) {
        dates_->say();
    }
    std::vector<SqlResult>& results = read.results;
    for (std::size_t i = loaded; i < results.size(); ++i) {
        if (early_failure) {
            std::rethrow_exception(early_failure);
        }
        load_table(i, results[i]);
    }
    return collection;
}

void CollectionLoader::check_printable(Collection& collection) {
    if (!collection.tokens.empty() && !collection.header.present) {
        throw GenerationError(bad_championship_
                                  ? *bad_championship_
                                  : tr("championship: the table has no row, so the cards would "
                                       "have no title and no venue"));
    }
    std::erase_if(collection.tokens, [this](const Token& token) {
        if (const RecordFault* const fault = token_fault(token)) {
            leave_out(*fault);
            return true;
        }
        return false;
    });
    for (const RecordFault* fault : collection.unplaced) {
        leave_out(*fault);
    }
}

void CollectionLoader::leave_out(const RecordFault& fault) {
    if (left_out_ == nullptr) {
        throw GenerationError(fault.message);
    }
    // A faulty event or swimmer is named once, however many of its cards are left out.
    std::vector<std::string>& rows = left_out_->rows;
    if (std::find(rows.begin(), rows.end(), fault.message) == rows.end()) {
        rows.push_back(fault.message);
    }
    ++left_out_->cards;
}

}  // namespace tebrio
