// How the table printed by mdb-sql turns into rows, and how dates are read.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ado/ole_date.h"
#include "specific_classes/database/mdb_export_dates.h"
#include "specific_classes/database/mdb_sql_output.h"

namespace tebrio {
namespace {

using Texts = std::vector<std::vector<std::string>>;

Texts texts_of(const Rows& rows) {
    Texts texts;
    for (const Row& row : rows) {
        std::vector<std::string>& cells = texts.emplace_back();
        for (const Value& value : row) {
            EXPECT_TRUE(value.is_text());
            cells.push_back(value.text_form());
        }
    }
    return texts;
}

struct ParseCase {
    const char* name;
    std::string output;
    bool has_header;
    Texts rows;
};

void PrintTo(const ParseCase& parse, std::ostream* out) {
    *out << parse.name;
}

class ParseOutput : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseOutput, GivesTheRowsAfterTheHeader) {
    const MdbSqlTable table = parse_mdb_sql_output(GetParam().output);
    EXPECT_EQ(table.has_header, GetParam().has_header);
    EXPECT_EQ(texts_of(table.rows), GetParam().rows);
}

// The statement's own line feeds come back first as blank lines, then the framed table and
// the count of rows.
const std::string kTwoRows =
    "\n\n\n"
    "+----------+--------------------+\n"
    "|clubcode  |mediumdesc          |\n"
    "+----------+--------------------+\n"
    "|LUG       |Club Natación Lugo  |\n"
    "|  VIG     |                    |\n"
    "+----------+--------------------+\n"
    "2 Rows retrieved\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOutput,
    testing::Values(
        ParseCase{"framed_table", kTwoRows, true, {{"LUG", "Club Natación Lugo"}, {"VIG", ""}}},
        ParseCase{"header_only", "\n+----+\n|name|\n+----+\n+----+\nNo Rows retrieved\n", true, {}},
        ParseCase{"nothing_printed", "", false, {}},
        ParseCase{"messages_only", "\n\n\nYou must connect to a database first\n", false, {}},
        ParseCase{"last_line_without_line_feed", "|h|\n|a|", true, {{"a"}}},
        // A "|" inside a value is one more cell boundary.
        ParseCase{"bar_in_value", "|a|b|\n|C1  |A|B   |\n", true, {{"C1", "A", "B"}}},
        // A line feed inside a value ends the row's line there; what follows is a row of its
        // own only when it begins with "|".
        ParseCase{"line_feed_in_value",
                  "|a|b|c|\n|C2  |first\nsecond  |x |\n|C3  |first\n|tail  |y |\n",
                  true,
                  {{"C2"}, {"C3"}, {"tail", "y"}}},
        ParseCase{"line_not_starting_with_bar", "|h|\n |a|\n+|b|\n|c|\n", true, {{"c"}}},
        ParseCase{"single_bar_gives_no_cells", "|h|\n|\n||\n", true, {{}, {""}}},
        ParseCase{"carriage_return_is_white_space", "|h|\r\n|a\r|\r\n", true, {{"a"}}},
        ParseCase{"tabs_and_unicode_spaces_trimmed",
                  "|h|\n|\t\u00a0Ana\u3000 |\u2003\u00a0|\n",
                  true,
                  {{"Ana", ""}}},
        ParseCase{"inner_white_space_kept", "|h|\n|  María  José  |\n", true, {{"María  José"}}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Handed over as they are read, the rows are the same and in the same order, and the table
// keeps none of them; the limits count them as if it did.
TEST_P(ParseOutput, HandsOverTheSameRowsWhenAskedTo) {
    Rows handed;
    MdbSqlTableReader reader(MdbSqlReaderLimits{},
                             [&handed](Row&& row) { handed.push_back(std::move(row)); });
    reader.feed(GetParam().output);
    const MdbSqlTable table = reader.finish();
    EXPECT_EQ(table.has_header, GetParam().has_header);
    EXPECT_EQ(texts_of(handed), GetParam().rows);
    EXPECT_TRUE(table.rows.empty());
    EXPECT_EQ(table.rows_read, GetParam().rows.size());
}

TEST(MdbSqlTableReader, RowsHandedOverCountAgainstTheLimitOfRows) {
    std::size_t handed = 0;
    MdbSqlTableReader reader(MdbSqlReaderLimits{.max_rows = 1}, [&handed](Row&&) { ++handed; });
    try {
        reader.feed(kTwoRows);
        ADD_FAILURE() << "a second row went past the limit";
    } catch (const MdbSqlOutputTooLarge& error) {
        EXPECT_EQ(error.limit, OutputLimit::rows);
    }
    EXPECT_EQ(handed, 1u);
}

TEST(TrimWhiteSpace, LeavesLettersThatShareBytesWithSpaces) {
    // U+0100 and U+2020 end in bytes 0x80 and 0xA0, the second byte of U+0085 and U+00A0;
    // they are letters and signs, not white space.
    EXPECT_EQ(trim_white_space("\u0100"), "\u0100");
    EXPECT_EQ(trim_white_space(" \u2020 "), "\u2020");
    EXPECT_EQ(trim_white_space("\u0085x\u2028"), "x");
    EXPECT_EQ(trim_white_space(" \t\n"), "");
    EXPECT_EQ(trim_white_space("Łukasz "), "Łukasz");
}

// mdb-export's CSV: the values of one row stay together whatever a text holds.
TEST(MdbExportOutput, KeepsQuotedCommasQuotesAndLineFeedsInTheirValue) {
    const auto parsed = parse_mdb_export_output(
        "gendercode,categorycode,phasecode,startdate\n"
        "\"F\",\"A,\"\"B\",1,\"31/12/1968\"\n"
        "\"F\",\"AB\nS\",2,\n"
        "\"M\",\"\",3,\"02/01/2070\"\n");
    ASSERT_TRUE(std::holds_alternative<Rows>(parsed));
    EXPECT_EQ(std::get<Rows>(parsed),
              (Rows{{"gendercode", "categorycode", "phasecode", "startdate"},
                    {"F", "A,\"B", "1", "31/12/1968"},
                    {"F", "AB\nS", "2", Value()},
                    {"M", "", "3", "02/01/2070"}}));
}

TEST(MdbExportOutput, RefusesAQuoteThatIsNeverClosed) {
    EXPECT_FALSE(std::holds_alternative<Rows>(parse_mdb_export_output("a,b\n\"x,1\n")));
    EXPECT_EQ(std::get<Rows>(parse_mdb_export_output("")), Rows{});
}

struct OleCase {
    double ole_date;
    std::optional<std::string> text;
};

void PrintTo(const OleCase& ole, std::ostream* out) {
    *out << ole.ole_date;
}

class OleDate : public testing::TestWithParam<OleCase> {};

TEST_P(OleDate, GivesTheDayAsDayFirstText) {
    EXPECT_EQ(ole_date_text(GetParam().ole_date), GetParam().text) << GetParam().ole_date;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OleDate,
    testing::Values(OleCase{0.0, "30/12/1899"}, OleCase{42798.0, "04/03/2017"},
                    OleCase{42798.75, "04/03/2017"},
                    OleCase{42797.999999999, "04/03/2017"},  // a hair before midnight
                    OleCase{2.5, "01/01/1900"}, OleCase{60.0, "28/02/1900"},
                    OleCase{61.0, "01/03/1900"},
                    // before the epoch the fraction still counts forwards from midnight
                    OleCase{-1.25, "29/12/1899"}, OleCase{-1.999999999, "30/12/1899"},
                    OleCase{36585.0, "29/02/2000"}, OleCase{-657434.0, "01/01/0100"},
                    OleCase{2958465.0, "31/12/9999"}, OleCase{2958466.0, std::nullopt},
                    OleCase{-657435.0, std::nullopt}, OleCase{std::nan(""), std::nullopt},
                    OleCase{1e300, std::nullopt}));

}  // namespace
}  // namespace tebrio
