#pragma once
// A championship database as the program reads it: the tables championship, clubdesc,
// register, phase and result with the columns the program selects, in types like those of
// real meet files. Each table's columns can be retyped, renamed, left out or joined by extra
// columns, and a table can be left out, so tests can build the odd files too.
//
//     tebrio::fixture::ChampionshipDb db;
//     db.championship("Campionato Galego de Inverno", "LUGO")
//         .club("LUG", "Club Natación Lugo")
//         .registration(1, "123456", "Núñez", "María José", "F", "LUG", 2008)
//         .phase("F", "100L", "ABS", 1, 1, 9, "03/04/2017")
//         .result("F", "100L", "ABS", 1, 1, 2, 4);
//
// or, naming only what differs from an ordinary swimmer and event:
//
//     const tebrio::fixture::Event backstroke{.eventcode = "200E", .sessionorder = 2};
//     db.swimmer({.registerid = 2, .familyname = "Otero"})
//         .event(backstroke)
//         .swim(backstroke, 2, 1, 5);  // registerid, unit (heat), lane
//     db.schema("result").set_type("lane", ColumnType::text(10));  // now "abc" fits too
//     db.schema("phase").drop("startdate");
//     db.write(folder / "meet.mdb");

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/cell.h"
#include "support/column.h"
#include "support/mdb_writer.h"

namespace tebrio::fixture {

class ChampionshipTable {
  public:
    // `columns` are the columns the program reads, in the order its statements name them.
    ChampionshipTable(std::string name, std::vector<Column> columns);

    // Each of these throws std::out_of_range for a column the table does not have (extra
    // columns included), looked up by its current name.
    ChampionshipTable& set_type(std::string_view column, ColumnType type);
    ChampionshipTable& rename_column(std::string_view column, std::string new_name);
    // The file lacks the column; the values given for it are dropped.
    ChampionshipTable& drop(std::string_view column);

    // A column the program does not read, holding `fill` in every row. It goes at
    // `position` among the columns written so far (at the end by default).
    ChampionshipTable& add_extra(Column column, Cell fill = {},
                                 std::optional<std::size_t> position = std::nullopt);

    ChampionshipTable& rename(std::string new_name);
    // The file lacks the whole table.
    ChampionshipTable& omit();

    // Cells for the read columns, in statement order (whether dropped or not).
    void add(CellRow cells);

    const std::string& name() const { return name_; }
    bool omitted() const { return omitted_; }
    // The rows as added: cells for the read columns, in statement order.
    const std::vector<CellRow>& rows() const { return rows_; }
    // The columns as written, and the rows laid out on them.
    std::vector<Column> written_columns() const;
    void write_rows(Table& table) const;

  private:
    struct Slot {
        Column column;
        bool dropped = false;
        std::optional<std::size_t> read_position;  // nothing for extra columns
        Cell fill;
    };
    Slot& slot(std::string_view column);

    std::string name_;
    std::size_t read_count_;
    std::vector<Slot> slots_;
    std::vector<CellRow> rows_;
    bool omitted_ = false;
};

// A register row with its columns named. What a test leaves out is an ordinary swimmer's.
struct Swimmer {
    Cell registerid;
    Cell license = "123456";
    Cell familyname = "Núñez";
    Cell givenname = "Iria";
    Cell gender = "F";
    Cell clubcode = "LUG";
    Cell yearofbirth = 2008;
};

// A phase row: one event swum in one phase. Its first four columns are the key that the
// results of the event repeat, which swim() copies from it.
struct Event {
    Cell gendercode = "F";
    Cell eventcode = "100L";
    Cell categorycode = "ABS";
    Cell phasecode = 1;
    Cell phaseorder = 1;
    Cell sessionorder = 1;
    Cell startdate = "04/03/2017";
};

class ChampionshipDb {
  public:
    ChampionshipDb();

    // "championship", "clubdesc", "register", "phase" or "result" (the names the program
    // reads, whatever rename gave them); throws std::out_of_range for any other.
    ChampionshipTable& schema(std::string_view table);
    const ChampionshipTable& schema(std::string_view table) const;

    // championship(champdesc TEXT(100), location TEXT(50))
    ChampionshipDb& championship(Cell champdesc, Cell location);
    // clubdesc(clubcode TEXT(10), mediumdesc TEXT(50))
    ChampionshipDb& club(Cell clubcode, Cell mediumdesc);
    // register(registerid LONG, license TEXT(20), familyname TEXT(50), givenname TEXT(50),
    //          gender TEXT(1), clubcode TEXT(10), yearofbirth INTEGER)
    ChampionshipDb& registration(Cell registerid, Cell license, Cell familyname, Cell givenname,
                                 Cell gender, Cell clubcode, Cell yearofbirth);
    // phase(gendercode TEXT(1), eventcode TEXT(10), categorycode TEXT(10), phasecode INTEGER,
    //       phaseorder INTEGER, sessionorder INTEGER, startdate TEXT(20))
    ChampionshipDb& phase(Cell gendercode, Cell eventcode, Cell categorycode, Cell phasecode,
                          Cell phaseorder, Cell sessionorder, Cell startdate);
    // result(gendercode TEXT(1), eventcode TEXT(10), categorycode TEXT(10), phasecode INTEGER,
    //        registerid LONG, unitcode INTEGER, lane INTEGER)
    ChampionshipDb& result(Cell gendercode, Cell eventcode, Cell categorycode, Cell phasecode,
                           Cell registerid, Cell unitcode, Cell lane);

    ChampionshipDb& swimmer(const Swimmer& swimmer);
    ChampionshipDb& event(const Event& event);
    // A result row of `event` for the swimmer `registerid`, in unit (heat) `unitcode`.
    ChampionshipDb& swim(const Event& event, Cell registerid, Cell unitcode, Cell lane);

    // More tables, written after the championship ones, as real meet files have.
    MdbWriter& other_tables() { return others_; }

    // Everything as one writer. Throws std::invalid_argument, like Table::add_row, when a
    // value does not suit the type its column has by then.
    MdbWriter writer() const;
    void write(const std::filesystem::path& path, const WriteOptions& options = {}) const;

  private:
    std::vector<ChampionshipTable> tables_;
    MdbWriter others_;
};

}  // namespace tebrio::fixture
