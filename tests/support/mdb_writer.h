#pragma once
// A writer of small Jet 4 (Access 2000) .mdb files for the tests and the benchmarks.
//
// It writes plain tables only: no indexes, no relationships, no properties. The files open
// in mdbtools, and rows come back in the order in which they were added.
//
//     tebrio::fixture::MdbWriter mdb;
//     auto& clubs = mdb.add_table("clubdesc", {{"clubcode", ColumnType::text(10)},
//                                              {"mediumdesc", ColumnType::text(50)}});
//     clubs.add_row({"LUG", "Club Natación Lugo"});
//     clubs.add_row({"VIG", std::nullopt});
//     mdb.write(folder / "meet.mdb");

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/cell.h"
#include "support/column.h"

namespace tebrio::fixture {

class Table {
  public:
    // Throws std::invalid_argument for an empty or repeated column name, a TEXT width outside
    // 1..255, or more than 255 columns.
    Table(std::string name, std::vector<Column> columns);

    // Checks every cell against its column and throws std::invalid_argument, naming the
    // table, row and column, for a wrong number of cells, a value of the wrong kind, a number
    // out of the column's range, a text longer than its column or not valid UTF-8, or an
    // impossible date. A whole number given to a TEXT or MEMO column is kept as its decimal
    // text.
    Table& add_row(CellRow row);

    const std::string& name() const { return name_; }
    const std::vector<Column>& columns() const { return columns_; }
    const std::vector<CellRow>& rows() const { return rows_; }

  private:
    Cell checked(Cell cell, const Column& column, std::size_t row_number) const;

    std::string name_;
    std::vector<Column> columns_;
    std::vector<CellRow> rows_;
};

struct WriteOptions {
    // Access stores texts made only of characters U+0001..U+00FF one byte per character;
    // with this off, every text is stored as UCS-2.
    bool compress_text = true;
};

class MdbWriter {
  public:
    // Tables are written in the order they were added. Throws std::invalid_argument for an
    // empty name, a name longer than 64 characters, or a name already taken (letter case
    // aside, since mdbtools looks tables up without case).
    Table& add_table(std::string name, std::vector<Column> columns);

    // Throws std::out_of_range when there is no table of that exact name.
    Table& table(std::string_view name);
    const std::deque<Table>& tables() const { return tables_; }

    // The whole file, page by page.
    std::vector<std::uint8_t> encode(const WriteOptions& options = {}) const;

    // Throws std::runtime_error when the file cannot be written.
    void write(const std::filesystem::path& path, const WriteOptions& options = {}) const;

  private:
    std::deque<Table> tables_;  // a deque keeps the references add_table hands out valid
};

}  // namespace tebrio::fixture
