/*
 * Writes small databases with MdbWriter and reads them back through the mdbtools commands, so the
 * files are judged by a separate reader and not by the code that made them. One test compares
 * stored bytes directly, and others check that bad input is refused. Tests that need a file get it
 * from the fixture's written; the parameterised ones run once with compress_text on and once with
 * it off. Expected cells are texts, because mdb-export prints values as text.
 */
#include "support/mdb_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/mdb_tools.h"
#include "support/temp_folder.h"

namespace tebrio::fixture {
namespace {

using test::ExportedCell;
using test::ExportedRow;
using test::mdb_export_table;
using test::SchemaColumn;

class MdbWriterTest : public ::testing::Test {
  protected:
    // Gives each database a file of its own, db1.mdb, db2.mdb and so on, so a second call in one
    // test does not overwrite the first.
    std::filesystem::path written(const MdbWriter& mdb, const WriteOptions& options = {}) {
        const auto path = folder_ / ("db" + std::to_string(++files_) + ".mdb");
        mdb.write(path, options);
        return path;
    }

    test::TempFolder folder_;
    int files_ = 0;
};

// Both ways of storing text must read back the same, so the value tests run in both.
class MdbWriterTextModes : public MdbWriterTest, public ::testing::WithParamInterface<bool> {
  protected:
    WriteOptions options() const { return {.compress_text = GetParam()}; }
};

INSTANTIATE_TEST_SUITE_P(Text, MdbWriterTextModes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "compressed" : "ucs2"; });

TEST_F(MdbWriterTest, ListsItsTablesInTheOrderTheyWereAddedAndHidesTheCatalogue) {
    MdbWriter mdb;
    for (const char* name : {"register", "Clasificación", "empty", "a b"}) {
        mdb.add_table(name, {{"x", ColumnType::long_integer()}});
    }
    const auto path = written(mdb);
    EXPECT_EQ(test::mdb_table_names(path),
              (std::vector<std::string>{"register", "Clasificación", "empty", "a b"}));
    EXPECT_EQ(
        test::mdb_table_names(path, true),
        (std::vector<std::string>{"MSysObjects", "register", "Clasificación", "empty", "a b"}));
}

TEST_F(MdbWriterTest, DescribesEveryColumnTypeAsAccessNamesIt) {
    MdbWriter mdb;
    mdb.add_table("t", {{"id", ColumnType::long_integer()},
                        {"n", ColumnType::integer()},
                        {"b", ColumnType::byte()},
                        {"d", ColumnType::datetime()},
                        {"t1", ColumnType::text(1)},
                        {"t255", ColumnType::text(255)},
                        {"m", ColumnType::memo()},
                        {"año", ColumnType::text(4)}});
    // Widths come back in characters although the definition holds bytes: TEXT(255) is written as
    // 510 and must read as 255. The memo's 255 is what mdb-schema prints; column_def gives that
    // column a size of 0.
    EXPECT_EQ(test::mdb_schema_columns(written(mdb), "t"),
              (std::vector<SchemaColumn>{{"id", "Long Integer"},
                                         {"n", "Integer"},
                                         {"b", "Byte"},
                                         {"d", "DateTime"},
                                         {"t1", "Text (1)"},
                                         {"t255", "Text (255)"},
                                         {"m", "Memo/Hyperlink (255)"},
                                         {"año", "Text (4)"}}));
}

TEST_P(MdbWriterTextModes, GivesBackEveryTypeAndEveryNullInInsertionOrder) {
    MdbWriter mdb;
    auto& table = mdb.add_table("t", {{"l", ColumnType::long_integer()},
                                      {"i", ColumnType::integer()},
                                      {"b", ColumnType::byte()},
                                      {"d", ColumnType::datetime()},
                                      {"t", ColumnType::text(20)},
                                      {"m", ColumnType::memo()}});
    // The first two rows hold the limits of the number columns, and the third is all NULL. The
    // 12345 and -7 given to text columns must come back as decimal text. The last two rows have
    // opposite NULL patterns, so a shifted null mask would show. "Łukasz" contains U+0141, above
    // U+00FF, and so is stored as UCS-2 even with compression on.
    table.add_row({2147483647, 32767, 255, Date{2017, 3, 4, 10, 11, 12}, "Núñez", "Viñas"})
        .add_row({-2147483648LL, -32768, 0, Date{1899, 12, 30}, "Łukasz", "María José"})
        .add_row(
            {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt})
        .add_row({0, 0, 0, Date{2999, 12, 31, 23, 59, 59}, "a|b", "line\nfeed | bar"})
        .add_row({-1, -1, 1, Date{2000, 2, 29, 12}, 12345, -7})
        .add_row({7, std::nullopt, 7, std::nullopt, "Ab", std::nullopt})
        .add_row({std::nullopt, 7, std::nullopt, Date{2024, 1, 1}, std::nullopt, "Ab"});

    const test::ExportedTable exported = mdb_export_table(written(mdb, options()), "t");
    EXPECT_EQ(exported.columns, (std::vector<std::string>{"l", "i", "b", "d", "t", "m"}));
    const ExportedCell null;
    EXPECT_EQ(exported.rows,
              (std::vector<ExportedRow>{
                  {"2147483647", "32767", "255", "2017-03-04 10:11:12", "Núñez", "Viñas"},
                  {"-2147483648", "-32768", "0", "1899-12-30 00:00:00", "Łukasz", "María José"},
                  {null, null, null, null, null, null},
                  {"0", "0", "0", "2999-12-31 23:59:59", "a|b", "line\nfeed | bar"},
                  {"-1", "-1", "1", "2000-02-29 12:00:00", "12345", "-7"},
                  {"7", null, "7", null, "Ab", null},
                  {null, "7", null, "2024-01-01 00:00:00", null, "Ab"},
              }));
}

// Long values are kept in the row, in one LVAL row, or in a chain of them, by their size in
// bytes, which depends on whether the text can be compressed; the lengths straddle each
// limit in both forms.
TEST_P(MdbWriterTextModes, GivesBackMemosOfEveryLengthWhole) {
    // Position 0 gives a, 1 gives h, 2 gives o, and position 26 starts the next run of 26 with b.
    // The pattern repeats only after 676 characters, so a piece out of place in a long value is
    // unlikely to go unnoticed. Without latin, a final Ł (U+0141) makes the text one character
    // longer and rules out compression.
    const auto text_of = [](std::size_t length, bool latin) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += static_cast<char>('a' + (i * 7 + i / 26) % 26);
        }
        return latin ? text : text + "Ł";
    };
    MdbWriter mdb;
    auto& table =
        mdb.add_table("m", {{"n", ColumnType::long_integer()}, {"m", ColumnType::memo()}});
    std::vector<ExportedRow> expected;
    int n = 0;
    for (const bool latin : {true, false}) {
        // Two groups of lengths probe the same byte limit, one for each way of storing: 2037 to
        // 2039 characters take 4074 to 4078 bytes as UCS-2, close to the 4072 to 4075 bytes of the
        // longer texts at one byte a character. Likewise 31 to 33 characters double to 62 to 66
        // bytes.
        for (const std::size_t length : {1, 31, 32, 33, 62, 63, 64, 1024, 1025, 2037, 2038, 2039,
                                         4072, 4074, 4075, 9000, 30000}) {
            const std::string text = text_of(length, latin);
            table.add_row({++n, text});
            expected.push_back({std::to_string(n), text});
        }
    }
    table.add_row({++n, std::nullopt});
    expected.push_back({std::to_string(n), std::nullopt});
    EXPECT_EQ(mdb_export_table(written(mdb, options()), "m").rows, expected);
}

TEST_P(MdbWriterTextModes, KeepsFullWidthTextsAndCharactersOfEveryPlane) {
    MdbWriter mdb;
    auto& table = mdb.add_table("t", {{"t", ColumnType::text(255)}, {"u", ColumnType::text(3)}});
    std::string enye;
    // 255 times ñ is 510 bytes of UTF-8 but 255 characters, which exactly fills TEXT(255).
    for (int i = 0; i < 255; ++i) {
        enye += "ñ";
    }
    // U+00FF is the last character that can be stored in one byte and U+0100 the first that
    // cannot, so "ÿĀ" has both sides of that limit in one value. U+0001 in the third row is the
    // lower end of the range.
    table.add_row({enye, "Ñú€"})
        .add_row({std::string(255, 'x'), "ÿĀ"})  // U+0100 has a zero low byte
        .add_row({"ŁÓDŹ Ærø ÇŞĞ Ω Ж 中文", "\x01 \x7f"});
    EXPECT_EQ(
        mdb_export_table(written(mdb, options()), "t").rows,
        (std::vector<ExportedRow>{
            {enye, "Ñú€"}, {std::string(255, 'x'), "ÿĀ"}, {"ŁÓDŹ Ærø ÇŞĞ Ω Ж 中文", "\x01 \x7f"}}));
}

TEST_F(MdbWriterTest, AnEmptyTableHasItsColumnsAndNoRows) {
    MdbWriter mdb;
    mdb.add_table("empty", {{"a", ColumnType::text(5)}, {"b", ColumnType::long_integer()}});
    // A table with a row follows the empty one, so rows read from the wrong table would be
    // noticed.
    mdb.add_table("after", {{"x", ColumnType::long_integer()}}).add_row({1});
    const auto path = written(mdb);
    const test::ExportedTable exported = mdb_export_table(path, "empty");
    EXPECT_EQ(exported.columns, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(exported.rows.empty());
    EXPECT_EQ(mdb_export_table(path, "after").rows, (std::vector<ExportedRow>{{"1"}}));
    EXPECT_NE(test::mdb_sql(path, "select a, b from empty").out.find("No Rows retrieved"),
              std::string::npos);
}

// 50,000 rows take more pages than an inline usage map can reach, so the table's pages are
// found through a reference map; the table after it must stay apart.
TEST_P(MdbWriterTextModes, GivesBackFiftyThousandRowsInOrder) {
    constexpr int row_count = 50'000;
    MdbWriter mdb;
    auto& big = mdb.add_table("big", {{"n", ColumnType::long_integer()},
                                      {"name", ColumnType::text(50)},
                                      {"club", ColumnType::text(10)}});
    std::vector<ExportedRow> expected;
    expected.reserve(row_count);
    for (int i = 0; i < row_count; ++i) {
        std::string name = "Núñez Viñas, María José " + std::to_string(i);
        // Every tenth club is empty, and mdbtools reports an empty text as NULL, hence the empty
        // cell expected for it.
        std::string club = i % 10 == 0 ? "" : "C" + std::to_string(i % 97);
        // The expected row copies both strings first, because add_row below is given them by move.
        expected.push_back(
            {std::to_string(i), name, club.empty() ? ExportedCell{} : ExportedCell{club}});
        big.add_row({i, std::move(name), std::move(club)});
    }
    mdb.add_table("after", {{"x", ColumnType::text(10)}}).add_row({"last"});
    const auto path = written(mdb, options());

    // The file must have at least 521 pages of 4096 bytes; with too few, the test could pass
    // without going beyond the inline map.
    ASSERT_GT(std::filesystem::file_size(path) / 4096, 512u + 8u);
    const test::ExportedTable exported = mdb_export_table(path, "big");
    // The sizes must match before the loop indexes both lists with the same i.
    ASSERT_EQ(exported.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(exported.rows[i], expected[i]) << "row " << i;
    }
    EXPECT_EQ(mdb_export_table(path, "after").rows, (std::vector<ExportedRow>{{"last"}}));
    const test::CommandResult sql = test::mdb_sql(path, "select n from big");
    // The leading line feed ties the number to the start of a line, so 150000 would not match.
    EXPECT_NE(sql.out.find("\n50000 Rows retrieved"), std::string::npos);
    EXPECT_EQ(sql.err, "");
}

// Each table needs two usage maps, and one page holds 57 of them.
TEST_F(MdbWriterTest, KeepsSeventyTablesApart) {
    MdbWriter mdb;
    std::vector<std::string> names;
    // Seventy tables need 140 maps, which at 57 to a page fill two pages and part of a third. The
    // tables hold one, two or three rows in turn, and each value names its table and row, as in
    // t4.1, so mixed-up maps would show.
    for (int i = 0; i < 70; ++i) {
        names.push_back("t" + std::to_string(i));
        auto& table = mdb.add_table(names.back(), {{"name", ColumnType::text(10)}});
        for (int k = 0; k <= i % 3; ++k) {
            table.add_row({names.back() + "." + std::to_string(k)});
        }
    }
    const auto path = written(mdb);
    ASSERT_EQ(test::mdb_table_names(path), names);
    for (int i = 0; i < 70; i += 7) {
        std::vector<ExportedRow> expected;
        for (int k = 0; k <= i % 3; ++k) {
            expected.push_back({names[i] + "." + std::to_string(k)});
        }
        EXPECT_EQ(mdb_export_table(path, names[i]).rows, expected) << names[i];
    }
}

// 200 columns give a table definition of three pages and a null mask of 25 bytes.
TEST_F(MdbWriterTest, KeepsTwoHundredColumnsInTheirPlaces) {
    std::vector<Column> columns;
    std::vector<SchemaColumn> schema;
    for (int i = 0; i < 200; ++i) {
        const bool text = i % 2 == 1;
        columns.push_back({"column_number_" + std::to_string(i),
                           text ? ColumnType::text(5) : ColumnType::long_integer()});
        schema.push_back({columns.back().name, text ? "Text (5)" : "Long Integer"});
    }
    MdbWriter mdb;
    auto& table = mdb.add_table("wide", columns);
    CellRow row;
    ExportedRow expected;
    for (int i = 0; i < 200; ++i) {
        // Every third cell is NULL: column 0 is NULL, 1 holds "v1", 2 holds 2, 3 is NULL. The step
        // of 3 does not divide the 8 bits of a mask byte, so neighbouring mask bytes differ, and
        // both numbers and texts get NULLs.
        if (i % 3 == 0) {
            row.emplace_back();
            expected.emplace_back();
        } else {
            row.push_back(i % 2 == 1 ? Cell("v" + std::to_string(i)) : Cell(i));
            expected.push_back((i % 2 == 1 ? "v" : "") + std::to_string(i));
        }
    }
    table.add_row(row).add_row(row);
    const auto path = written(mdb);
    EXPECT_EQ(test::mdb_schema_columns(path, "wide"), schema);
    EXPECT_EQ(mdb_export_table(path, "wide").rows, (std::vector<ExportedRow>{expected, expected}));
}

// What mdb-sql makes of fixture values, which the program's own tests have to allow for:
// an empty text prints like NULL, dates print month first with a two-digit year, "|" and
// line feeds inside values are printed raw, and the statement's line feeds are echoed.
TEST_F(MdbWriterTest, MdbSqlPrintsFixtureValuesTheWayTheProgramSeesThem) {
    MdbWriter mdb;
    mdb.add_table("q", {{"d", ColumnType::datetime()}, {"s", ColumnType::text(4)}})
        .add_row({Date{2017, 3, 4}, ""})
        .add_row({std::nullopt, "a|b"})
        .add_row({Date{2017, 3, 4, 10, 11, 12}, "x\ny"});
    const test::CommandResult result = test::mdb_sql(written(mdb), "\nselect d, s\nfrom q ");
    // TEXT(4) is printed 8 wide, and the padding counts a line feed as one character, so the three
    // characters of the last value get five spaces. The bar in "a|b" looks just like a cell
    // border, so a printed row cannot be split at bars alone.
    EXPECT_EQ(result.out,
              "\n\n\n"
              "+--------------------+--------+\n"
              "|d                   |s       |\n"
              "+--------------------+--------+\n"
              "|03/04/17 00:00:00   |        |\n"
              "|                    |a|b     |\n"
              "|03/04/17 10:11:12   |x\ny     |\n"
              "+--------------------+--------+\n"
              "3 Rows retrieved\n");
    EXPECT_TRUE(result.succeeded());
}

// The layout of a stored row, checked against the worked example of the Jet 4 notes:
// t(id LONG, code TEXT(10), name TEXT(20)) holding (7, "AB", NULL).
TEST_F(MdbWriterTest, StoresARowByteForByteAsAccessDoes) {
    MdbWriter mdb;
    mdb.add_table("t", {{"id", ColumnType::long_integer()},
                        {"code", ColumnType::text(10)},
                        {"name", ColumnType::text(20)}})
        .add_row({7, "AB", std::nullopt});
    const std::vector<std::uint8_t> file = mdb.encode({.compress_text = false});
    // The scan below reads each page to its end, so a partial last page would take it out of
    // bounds.
    ASSERT_EQ(file.size() % 4096, 0u);
    const std::vector<std::uint8_t> row = {0x03, 0x00, 0x07, 0x00, 0x00, 0x00, 0x41,
                                           0x00, 0x42, 0x00, 0x0a, 0x00, 0x0a, 0x00,
                                           0x06, 0x00, 0x02, 0x00, 0x03};
    const std::vector<std::uint8_t> header_after_owner = {0, 0, 0, 0, 0x01, 0x00, 0xed, 0x0f};
    int found = 0;
    // Every page is tried, so the test does not depend on where the data page falls. A page
    // matches by its first byte, the eight bytes from offset 8 and the 19 bytes of the row at its
    // very end, offset 4077; bytes 4 to 7 are not compared.
    for (std::size_t page = 0; page < file.size(); page += 4096) {
        const auto at = file.begin() + static_cast<std::ptrdiff_t>(page);
        if (at[0] == 0x01 &&
            std::equal(header_after_owner.begin(), header_after_owner.end(), at + 8) &&
            std::equal(row.begin(), row.end(),
                       at + 4096 - static_cast<std::ptrdiff_t>(row.size()))) {
            // Bytes 2 and 3 are left out of the match, so a wrong value here is reported as such
            // and not as a page that was not found.
            EXPECT_EQ(at[2], 0xdd);
            EXPECT_EQ(at[3], 0x0f);
            ++found;
        }
    }
    EXPECT_EQ(found, 1);
}

TEST_F(MdbWriterTest, RefusesWhatAJetFileCannotHold) {
    const auto table = [] {
        return Table("t", {{"b", ColumnType::byte()},
                           {"i", ColumnType::integer()},
                           {"l", ColumnType::long_integer()},
                           {"d", ColumnType::datetime()},
                           {"t", ColumnType::text(3)}});
    };
    // Each value lies on a limit of its column: the highest BYTE, the lowest INTEGER and LONG, the
    // earliest date and three characters for TEXT(3). Since this row is accepted, a refusal below
    // comes from the one cell that with replaces.
    const CellRow fine = {255, -32768, -2147483648LL, Date{1899, 12, 30}, "Núñ"};
    EXPECT_NO_THROW(table().add_row(fine));
    const auto with = [&](std::size_t column, Cell cell) {
        CellRow row = fine;
        row[column] = std::move(cell);
        return row;
    };
    // Text is not parsed as a number, so "12" is refused in a LONG column even though a number is
    // accepted in a text one.
    const struct {
        const char* what;
        std::function<void()> action;
    } refused[] = {
        {"too few cells",
         [&] {
             // The cell count is checked before the cells, so their values do not matter here.
             table().add_row({1, 2, 3, Date{}});
         }},
        {"too many cells",
         [&] {
             table().add_row({1, 2, 3, Date{}, "x", "y"});
         }},
        {"text in a number column", [&] { table().add_row(with(2, "12")); }},
        {"date in a number column", [&] { table().add_row(with(1, Date{})); }},
        {"number in a date column", [&] { table().add_row(with(3, 20170304)); }},
        {"text in a date column", [&] { table().add_row(with(3, "03/04/2017")); }},
        {"date in a text column", [&] { table().add_row(with(4, Date{})); }},
        {"BYTE over 255", [&] { table().add_row(with(0, 256)); }},
        {"BYTE below 0", [&] { table().add_row(with(0, -1)); }},
        {"INTEGER over 32767", [&] { table().add_row(with(1, 32768)); }},
        {"LONG below -2^31", [&] { table().add_row(with(2, -2147483649LL)); }},
        {"text over its width", [&] { table().add_row(with(4, "Núñe")); }},
        {"text not UTF-8", [&] { table().add_row(with(4, "\xc3(")); }},
        {"truncated UTF-8", [&] { table().add_row(with(4, "a\xc3")); }},
        {"overlong UTF-8", [&] { table().add_row(with(4, "\xc0\xaf")); }},
        {"30 February",
         [&] {
             table().add_row(with(3, Date{2017, 2, 30}));
         }},
        {"29 February 1900",
         [&] {
             // 1900 divides by 100 but not by 400, so it is not a leap year.
             table().add_row(with(3, Date{1900, 2, 29}));
         }},
        {"before 1899-12-30",
         [&] {
             // One second before the earliest date that can be stored.
             table().add_row(with(3, Date{1899, 12, 29, 23, 59, 59}));
         }},
        {"hour 24",
         [&] {
             table().add_row(with(3, Date{2017, 3, 4, 24}));
         }},
        {"TEXT(0)",
         [] {
             Table("t", {{"x", ColumnType::text(0)}});
         }},
        {"TEXT(256)",
         [] {
             Table("t", {{"x", ColumnType::text(256)}});
         }},
        {"repeated column",
         [] {
             Table("t", {{"x", ColumnType::byte()}, {"X", ColumnType::byte()}});
         }},
        {"unnamed column",
         [] {
             Table("t", {{"", ColumnType::byte()}});
         }},
        {"repeated table",
         [] {
             MdbWriter mdb;
             mdb.add_table("Result", {});
             // Names are compared without letter case, so this one collides with "Result".
             mdb.add_table("result", {});
         }},
        {"the catalogue's name", [] { MdbWriter().add_table("msysobjects", {}); }},
        {"unnamed table", [] { MdbWriter().add_table("", {}); }},
    };
    for (const auto& [what, action] : refused) {
        EXPECT_THROW(action(), std::invalid_argument) << what;
    }
}

TEST_F(MdbWriterTest, RefusesARowLongerThanAPageMayHold) {
    std::vector<Column> columns;
    CellRow row;
    // Nine texts of 255 characters make 2295 bytes at one byte a character and 4590 as UCS-2, more
    // than a 4096-byte page.
    for (int i = 0; i < 9; ++i) {
        columns.push_back({"c" + std::to_string(i), ColumnType::text(255)});
        row.push_back(std::string(255, 'x'));
    }
    MdbWriter mdb;
    mdb.add_table("t", columns).add_row(row);
    // The row's length depends on the way of storing, so it is encode that refuses the row, not
    // add_row, and the same writer succeeds with compression on.
    EXPECT_THROW(mdb.encode({.compress_text = false}), std::length_error);
    EXPECT_NO_THROW(mdb.encode({.compress_text = true}));
}

}  // namespace
}  // namespace tebrio::fixture
