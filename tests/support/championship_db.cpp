/*
 * Keeps the rows and the column layout of a test database in memory and turns them into an
 * MdbWriter on request. Rows are stored as given, in the order of the columns passed to the
 * ChampionshipTable constructor, while a list of slots describes the columns to write; the two
 * meet only in write_rows. Layout changes may therefore come before or after the rows, and the
 * state at the time of writer() counts. ChampionshipDb reaches its tables by fixed position, so
 * renaming one does not disturb adding rows to it.
 */
#include "support/championship_db.h"

#include <stdexcept>
#include <utility>

namespace tebrio::fixture {

namespace {

// Positions in tables_, which the ChampionshipDb constructor fills in this same order. A table
// added or moved here must be added or moved there and in read_names too.
enum TableIndex : std::size_t {
    championship_index,
    clubdesc_index,
    register_index,
    phase_index,
    result_index
};
// The keys of schema(), in the order of TableIndex. They are kept apart from the name each table
// holds, because rename() changes that one.
constexpr std::string_view read_names[] = {"championship", "clubdesc", "register", "phase",
                                           "result"};

Column text(std::string name, int chars) {
    return {std::move(name), ColumnType::text(chars)};
}
Column integer(std::string name) {
    return {std::move(name), ColumnType::integer()};
}
Column long_integer(std::string name) {
    return {std::move(name), ColumnType::long_integer()};
}

}  // namespace

// read_count_ stays at the number of columns given here, whatever is dropped or added later, since
// add() measures each row against it. Every slot remembers its index as read_position, which still
// finds the right cell after an extra column is inserted before it.
ChampionshipTable::ChampionshipTable(std::string name, std::vector<Column> columns)
    : name_(std::move(name)), read_count_(columns.size()) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        slots_.push_back({std::move(columns[i]), false, i, {}});
    }
}

// Returns the first slot with this name. Dropped slots are found too.
ChampionshipTable::Slot& ChampionshipTable::slot(std::string_view column) {
    for (Slot& slot : slots_) {
        if (slot.column.name == column) {
            return slot;
        }
    }
    throw std::out_of_range("table " + name_ + " has no column " + std::string(column));
}

// Rows already added are not checked here; their values meet the new type only when writer() lays
// them out.
ChampionshipTable& ChampionshipTable::set_type(std::string_view column, ColumnType type) {
    slot(column).column.type = type;
    return *this;
}

// Later calls must use the new name. The cells still reach the column, as they are tied to it by
// position.
ChampionshipTable& ChampionshipTable::rename_column(std::string_view column, std::string new_name) {
    slot(column).column.name = std::move(new_name);
    return *this;
}

// Only marks the slot: erasing it would lose nothing from the rows, but add() expects a cell for
// it all the same, and its name can still be looked up.
ChampionshipTable& ChampionshipTable::drop(std::string_view column) {
    slot(column).dropped = true;
    return *this;
}

ChampionshipTable& ChampionshipTable::add_extra(Column column, Cell fill,
                                                std::optional<std::size_t> position) {
    // A slot without read_position takes its value from fill instead of from the row.
    Slot extra{std::move(column), false, std::nullopt, std::move(fill)};
    if (!position) {
        slots_.push_back(std::move(extra));
        return *this;
    }
    // Count the position among the written columns, so dropped ones do not shift it.
    std::size_t seen = 0;
    auto it = slots_.begin();
    // With slots A, B (dropped) and C and position 1, the loop passes A, stops at B and inserts
    // there, so the written order is A, extra, C. A position beyond the written columns ends at
    // the end of the list.
    for (; it != slots_.end() && seen < *position; ++it) {
        seen += it->dropped ? 0 : 1;
    }
    slots_.insert(it, std::move(extra));
    return *this;
}

ChampionshipTable& ChampionshipTable::rename(std::string new_name) {
    name_ = std::move(new_name);
    return *this;
}

ChampionshipTable& ChampionshipTable::omit() {
    omitted_ = true;
    return *this;
}

// Throws std::logic_error and stores nothing when the count differs from that of the read columns,
// dropped ones included.
void ChampionshipTable::add(CellRow cells) {
    if (cells.size() != read_count_) {
        throw std::logic_error("wrong number of cells for table " + name_);
    }
    rows_.push_back(std::move(cells));
}

std::vector<Column> ChampionshipTable::written_columns() const {
    std::vector<Column> columns;
    for (const Slot& slot : slots_) {
        if (!slot.dropped) {
            columns.push_back(slot.column);
        }
    }
    return columns;
}

// Walks the slots in the same order and with the same skipping as written_columns, so that each
// cell falls under its column. For example, slots reading 0, an extra filled with 9, a dropped 1
// and 2 turn the cells a, b, c into a, 9, c.
void ChampionshipTable::write_rows(Table& table) const {
    for (const CellRow& cells : rows_) {
        CellRow row;
        for (const Slot& slot : slots_) {
            if (!slot.dropped) {
                // The index is in range because add() refused rows of any other length.
                row.push_back(slot.read_position ? cells[*slot.read_position] : slot.fill);
            }
        }
        table.add_row(std::move(row));
    }
}

// The order of the tables must follow TableIndex, and the order of the columns within each must
// follow the cells that the matching row method passes to add().
ChampionshipDb::ChampionshipDb() {
    tables_.emplace_back("championship",
                         std::vector<Column>{text("champdesc", 100), text("location", 50)});
    tables_.emplace_back("clubdesc",
                         std::vector<Column>{text("clubcode", 10), text("mediumdesc", 50)});
    tables_.emplace_back(
        "register",
        std::vector<Column>{long_integer("registerid"), text("license", 20), text("familyname", 50),
                            text("givenname", 50), text("gender", 1), text("clubcode", 10),
                            integer("yearofbirth")});
    tables_.emplace_back(
        "phase",
        std::vector<Column>{text("gendercode", 1), text("eventcode", 10), text("categorycode", 10),
                            integer("phasecode"), integer("phaseorder"), integer("sessionorder"),
                            text("startdate", 20)});
    tables_.emplace_back(
        "result",
        std::vector<Column>{text("gendercode", 1), text("eventcode", 10), text("categorycode", 10),
                            integer("phasecode"), long_integer("registerid"), integer("unitcode"),
                            integer("lane")});
}

// Shares the lookup of the const overload. Casting const away is allowed because this object is
// not const here.
ChampionshipTable& ChampionshipDb::schema(std::string_view table) {
    return const_cast<ChampionshipTable&>(std::as_const(*this).schema(table));
}

const ChampionshipTable& ChampionshipDb::schema(std::string_view table) const {
    for (std::size_t i = 0; i < std::size(read_names); ++i) {
        if (read_names[i] == table) {
            return tables_[i];
        }
    }
    throw std::out_of_range("the program reads no table " + std::string(table));
}

ChampionshipDb& ChampionshipDb::championship(Cell champdesc, Cell location) {
    tables_[championship_index].add({std::move(champdesc), std::move(location)});
    return *this;
}

ChampionshipDb& ChampionshipDb::club(Cell clubcode, Cell mediumdesc) {
    tables_[clubdesc_index].add({std::move(clubcode), std::move(mediumdesc)});
    return *this;
}

ChampionshipDb& ChampionshipDb::registration(Cell registerid, Cell license, Cell familyname,
                                             Cell givenname, Cell gender, Cell clubcode,
                                             Cell yearofbirth) {
    tables_[register_index].add({std::move(registerid), std::move(license), std::move(familyname),
                                 std::move(givenname), std::move(gender), std::move(clubcode),
                                 std::move(yearofbirth)});
    return *this;
}

ChampionshipDb& ChampionshipDb::phase(Cell gendercode, Cell eventcode, Cell categorycode,
                                      Cell phasecode, Cell phaseorder, Cell sessionorder,
                                      Cell startdate) {
    tables_[phase_index].add({std::move(gendercode), std::move(eventcode), std::move(categorycode),
                              std::move(phasecode), std::move(phaseorder), std::move(sessionorder),
                              std::move(startdate)});
    return *this;
}

ChampionshipDb& ChampionshipDb::result(Cell gendercode, Cell eventcode, Cell categorycode,
                                       Cell phasecode, Cell registerid, Cell unitcode, Cell lane) {
    tables_[result_index].add({std::move(gendercode), std::move(eventcode), std::move(categorycode),
                               std::move(phasecode), std::move(registerid), std::move(unitcode),
                               std::move(lane)});
    return *this;
}

// Turns the named fields into the positional cells of a register row. A registerid left out is
// written as NULL.
ChampionshipDb& ChampionshipDb::swimmer(const Swimmer& swimmer) {
    return registration(swimmer.registerid, swimmer.license, swimmer.familyname, swimmer.givenname,
                        swimmer.gender, swimmer.clubcode, swimmer.yearofbirth);
}

ChampionshipDb& ChampionshipDb::event(const Event& event) {
    return phase(event.gendercode, event.eventcode, event.categorycode, event.phasecode,
                 event.phaseorder, event.sessionorder, event.startdate);
}

// Copies the four key cells from the event, so the result row matches its phase row. It does not
// add that phase row; event() does.
ChampionshipDb& ChampionshipDb::swim(const Event& event, Cell registerid, Cell unitcode,
                                     Cell lane) {
    return result(event.gendercode, event.eventcode, event.categorycode, event.phasecode,
                  std::move(registerid), std::move(unitcode), std::move(lane));
}

// Builds a new writer on each call and changes nothing here, so a test can write, alter the layout
// and write again. Omitted tables are skipped along with their rows.
MdbWriter ChampionshipDb::writer() const {
    MdbWriter mdb;
    for (const ChampionshipTable& table : tables_) {
        if (!table.omitted()) {
            table.write_rows(mdb.add_table(table.name(), table.written_columns()));
        }
    }
    for (const Table& other : others_.tables()) {
        Table& copy = mdb.add_table(other.name(), other.columns());
        for (const CellRow& row : other.rows()) {
            copy.add_row(row);
        }
    }
    return mdb;
}

void ChampionshipDb::write(const std::filesystem::path& path, const WriteOptions& options) const {
    writer().write(path, options);
}

}  // namespace tebrio::fixture
