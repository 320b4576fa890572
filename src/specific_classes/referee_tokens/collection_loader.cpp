#include "specific_classes/referee_tokens/collection_loader.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/translate.h"
#include "specific_classes/database/database.h"
#include "specific_classes/database/read_failure.h"
#include "specific_classes/database/statements.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/lenex/lenex_tables.h"
#include "specific_classes/lenex/source_kind.h"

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

}  // namespace

Rows CollectionLoader::checked(const char* table, SqlResult& result, std::size_t columns) {
    if (!result.ok()) {
        throw GenerationError(read_failure_message(dbs_path_, table, result.failure()));
    }
    return checked(table, std::move(result.rows()), columns);
}

Rows CollectionLoader::checked(const char* table, Rows rows, std::size_t columns) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() != columns) {
            leave_out(format_translated(
                "{} row {}: {} values where {} are read; a value holding \"|\" or a line break "
                "shifts the values of its row (the row begins \"{}\")",
                table, i + 1, rows[i].size(), columns,
                rows[i].empty() ? "" : rows[i][0].text_form()));
            rows[i].clear();  // left out: the loaders pass over an empty row
        }
    }
    return rows;
}

void CollectionLoader::load_championship(Collection& collection, const Rows& rows) {
    for (const Row& row : rows) {
        if (row.empty()) {
            continue;
        }
        collection.header = {true, row[0], row[1]};
    }
}

void CollectionLoader::load_clubs(Collection& collection, const Rows& rows) {
    for (const Row& row : rows) {
        if (row.empty()) {
            continue;
        }
        collection.clubs.insert_or_assign(row[0],
                                          std::make_unique<const Club>(Club{row[0], row[1]}));
    }
}

void CollectionLoader::load_persons(Collection& collection, const Rows& rows) {
    collection.persons.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (row.empty()) {
            continue;
        }
        try {
            const auto where = [&] {
                return format_translated("register row {} (registerid {})", i + 1,
                                         row[0].text_form());
            };
            const auto club = collection.clubs.find(row[5]);
            if (club == collection.clubs.end()) {
                throw GenerationError(format_translated("{}: club \"{}\" is not in clubdesc",
                                                        where(), row[5].text_form()));
            }
            // A null name cannot be printed; it matters only when the swimmer has a card.
            const char* null_name = row[2].is_null()   ? "familyname"
                                    : row[3].is_null() ? "givenname"
                                                       : nullptr;
            std::optional<RecordFault> fault;
            if (null_name != nullptr) {
                fault =
                    RecordFault{"register", i + 1, row[0].text_form(),
                                format_translated("{}: {} is empty (null)", where(), null_name)};
            }
            auto person = std::make_unique<const Person>(Person{
                row[1], row[3].text_form(), row[2].text_form(), row[4], *club->second, row[6],
                row.size() > 7 ? row[7].text_form() : std::string(), std::move(fault)});
            collection.persons.insert_or_assign(row[0], std::move(person));
        } catch (const GenerationError& fault) {
            leave_out(fault.what());
        }
    }
}

// A Date/Time startdate comes with its full year from the database (mdb-sql's own form has
// two year digits); a text startdate is read as it stands, whatever it looks like, since only
// the column's type tells a date from a text that resembles one.
std::optional<Rows> CollectionLoader::full_year_dates(std::size_t phase_rows) {
    std::optional<SqlResult> dates = dates_ ? dates_->take() : std::nullopt;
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

void CollectionLoader::load_phases(Collection& collection, const Rows& rows) {
    load_events(collection, rows, full_year_dates(rows.size()));
}

void CollectionLoader::load_events(Collection& collection, const Rows& rows,
                                   const std::optional<Rows>& dates) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (row.empty()) {
            continue;
        }
        try {
            const Value& startdate = dates ? (*dates)[i][0] : row[6];
            const std::string code = event_code(row);
            const std::string where = format_translated("phase row {} (event {})", i + 1, code);
            const auto place = [&where] { return where; };
            auto event = std::make_unique<const Event>(
                row[0].text_form(), row[1].text_form(), row[2],
                whole_number(row[3], place, "phasecode"), whole_number(row[4], place, "phaseorder"),
                whole_number(row[5], place, "sessionorder"), startdate.text_form(),
                RecordPlace{"phase", i + 1, code, where});
            collection.events.insert_or_assign(event_key(row), std::move(event));
        } catch (const GenerationError& fault) {
            leave_out(fault.what());
        }
    }
}

void CollectionLoader::load_tokens(Collection& collection, const Rows& rows) {
    collection.tokens.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (row.empty()) {
            continue;
        }
        try {
            const auto where = [i] { return format_translated("result row {}", i + 1); };
            const auto event = collection.events.find(event_key(row));
            if (event == collection.events.end()) {
                throw GenerationError(
                    format_translated("{}: event {} is not in phase", where(), event_code(row)));
            }
            const auto person = collection.persons.find(row[4]);
            if (person == collection.persons.end()) {
                throw GenerationError(format_translated("{}: registration {} is not in register",
                                                        where(), row[4].text_form()));
            }
            collection.tokens.push_back(Token{event->second.get(), person->second.get(),
                                              whole_number(row[5], where, "unitcode"),
                                              whole_number(row[6], where, "lane")});
        } catch (const GenerationError& fault) {
            leave_out(fault.what());
        }
    }
}

Collection CollectionLoader::load() {
    Collection collection;
    if (source_kind(dbs_path_) != SourceKind::database) {
        const LenexTables tables = read_lenex_file(dbs_path_);
        load_championship(collection, checked("championship", tables.championship, 2));
        load_clubs(collection, checked("clubdesc", tables.clubdesc, 2));
        load_persons(collection, checked("register", tables.register_rows, 8));
        load_events(collection, checked("phase", tables.phase, 8), std::nullopt);
        load_tokens(collection, checked("result", tables.result, 8));
        collection.unseeded_entries = tables.unseeded;
        return collection;
    }
    dbs_.connection(dbs_path_);
    dates_ = dbs_.full_year_dates_later("phase", "startdate");
    struct Table {
        const char* name;
        const char* sql;
        std::size_t columns;
        void (CollectionLoader::*load)(Collection&, const Rows&);
    };
    static constexpr Table kTables[] = {
        {"championship", statements::kChampionship, 2, &CollectionLoader::load_championship},
        {"clubdesc", statements::kClubdesc, 2, &CollectionLoader::load_clubs},
        {"register", statements::kRegister, 7, &CollectionLoader::load_persons},
        {"phase", statements::kPhase, 7, &CollectionLoader::load_phases},
        {"result", statements::kResult, 7, &CollectionLoader::load_tokens},
    };
    std::vector<TableQuery> queries;
    for (const Table& table : kTables) {
        queries.push_back({table.name, table.sql});
    }
    // Read together; used in their order, so the first table at fault is the one named.
    std::vector<SqlResult> results = dbs_.exec_tables(queries);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Table& table = kTables[i];
        const Rows rows = checked(table.name, results[i], table.columns);
        (this->*table.load)(collection, rows);
    }
    return collection;
}

void CollectionLoader::check_printable(Collection& collection) {
    if (!collection.tokens.empty() && !collection.header.present) {
        throw GenerationError(tr(
            "championship: the table has no row, so the cards would have no title and no venue"));
    }
    std::erase_if(collection.tokens, [this](const Token& token) {
        if (const RecordFault* const fault = token_fault(token)) {
            leave_out(fault->message);
            return true;
        }
        return false;
    });
}

void CollectionLoader::leave_out(const std::string& message) {
    if (left_out_ == nullptr) {
        throw GenerationError(message);
    }
    // A faulty event or swimmer is named once, however many of its cards are left out.
    if (std::find(left_out_->begin(), left_out_->end(), message) == left_out_->end()) {
        left_out_->push_back(message);
    }
}

}  // namespace tebrio
