// The card sheets: the texts of a card, and the finished PDF read back with poppler — which
// card stands in which quarter of which page, and where the cutting lines fall.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>

#include "platform/program_folder.h"
#include "platform/translate.h"
#include "specific_classes/config.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/referee_tokens/card_sheet.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/championship_db.h"
#include "support/pdf_words.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Points per millimetre: PDF lengths are in points, 72 to the inch, so the 101 mm limit below is
// about 286.3 points.
constexpr double kMm = 72.0 / 25.4;

TEST(CardTexts, FillTheFormatsWithTheTextFormsOfTheValues) {
    const Club club{Value("LUG"), Value("Club Natación Lugo")};
    const Person swimmer{Value("123456"), "María José", "Núñez",
                         Value("F"),      club,         Value(std::int64_t{2008})};
    // Without licence and year the separators still print: the line starts with a space and ends
    // with empty brackets.
    const Person unknown{Value(), "Ana", "Otero", Value("F"), club, Value()};
    const Event dated{"F", "100L", Value("ABS"), 1, 1, 9, "04/03/2017"};
    // Phase code 3 has no printed name and the date is empty, so "()" and " on  , " below are the
    // formats filled with nothing.
    const Event undated{"X", "400S", Value("JUN"), 3, 1, 12, ""};

    const CardTexts full = card_texts(Token{&dated, &swimmer, 2, 5}, "Santa Cruz");
    EXPECT_EQ(full.event_line, "9.- 100m FREE FEM ABS (FINAL)");
    EXPECT_EQ(full.unit_line, "UNIT: 2");
    EXPECT_EQ(full.lane_line, "LANE: 5");
    EXPECT_EQ(full.swimmer_line, "123456 Núñez, María José (2008)");
    EXPECT_EQ(full.club_line, "LUG Club Natación Lugo");
    EXPECT_EQ(full.date_line, "Santa Cruz on march 4, 2017");

    // Unit 0 and lane 0 are real values and must print as "0"; only the blank card further down
    // leaves the numbers out.
    const CardTexts sparse = card_texts(Token{&undated, &unknown, 0, 0}, "O'Hara Park");
    EXPECT_EQ(sparse.event_line, "12.- 400m STYLES MIX JUN ()");
    EXPECT_EQ(sparse.unit_line, "UNIT: 0");
    EXPECT_EQ(sparse.lane_line, "LANE: 0");
    EXPECT_EQ(sparse.swimmer_line, " Otero, Ana ()");
    EXPECT_EQ(sparse.date_line, "O'Hara Park on  , ");

    // Made ahead of the cards, the swimmers' lines are the cards' own.
    const SwimmerLines ahead = swimmer_lines({&swimmer, &unknown});
    // The three lists run in parallel: the same index gives one person's swimmer line, club line
    // and pointer, in the order the persons were passed.
    EXPECT_THAT(ahead.swimmer, ::testing::ElementsAre(full.swimmer_line, sparse.swimmer_line));
    EXPECT_THAT(ahead.club, ::testing::ElementsAre(full.club_line, sparse.club_line));
    EXPECT_THAT(ahead.persons, ::testing::ElementsAre(&swimmer, &unknown));

    // A blank card keeps its labels and separators but has no date line at all, which the page
    // test below uses to tell it from a card with a swim.
    const CardTexts blank = blank_card_texts();
    EXPECT_EQ(blank.event_line, " ()");
    EXPECT_EQ(blank.unit_line, "UNIT: ");
    EXPECT_EQ(blank.lane_line, "LANE: ");
    EXPECT_EQ(blank.swimmer_line, "  ()");
    EXPECT_EQ(blank.club_line, " ");
    EXPECT_EQ(blank.date_line, "");
}

// Each test goes the whole way: championship() writes a database, generate() makes the PDF and
// reads its words back, and card() picks out one quarter. Both files keep the same name in the
// test's folder, so a later call replaces the earlier file, while the words already read stay
// valid.
class CardSheetTest : public ::testing::Test {
  protected:
    // n swimmers, swimmer k in event k + 1, lane k % 8 (lane 0 included), unit k % 3 (unit 0
    // included); by event the cards come in k order. Events alternate between two days.
    std::filesystem::path championship(int n, const std::string& venue = "SANTA CRUZ") {
        fixture::ChampionshipDb db;
        db.championship("Campionato Galego de Inverno", venue).club("LUG", "Club Natación Lugo");
        for (int k = 0; k < n; ++k) {
            // The category carries k because events are told apart by gender, code, category and
            // phase. With a fixed category, k = 0 and k = 2 would share phase 1 and become one
            // event.
            const fixture::Event event{.categorycode = fmt::format("C{}", k),
                                       .phasecode = 1 + k % 2,
                                       .sessionorder = k + 1,
                                       .startdate = k % 2 == 0 ? "04/03/2017" : "05/03/2017"};
            // The registration number k + 1 ties the swimmer to the swim added below. The
            // two-digit surname keeps one name from being the start of another, as "Surname1"
            // would be of "Surname10".
            db.swimmer({.registerid = k + 1,
                        .license = fmt::format("L{:03}", k),
                        .familyname = fmt::format("Surname{:02}", k),
                        .yearofbirth = 2000 + k})
                .event(event)
                .swim(event, k + 1, k % 3, k % 8);
        }
        const std::filesystem::path path = folder_ / "championship.mdb";
        db.write(path);
        return path;
    }
    test::PdfContent generate(const std::filesystem::path& database, int sort_order = 1) {
        const std::filesystem::path pdf = folder_ / "tokens.pdf";
        // Event 999 lies above every number used here, so no card is left out. Sort order index 1
        // has to give event order, since the tests expect card k in slot k.
        referee_tokens_.report(
            database.string(), pdf.string(),
            Choices{.to_event = 999, .sort_order = sort_order_from_index(sort_order).value()});
        return test::read_pdf_words(pdf);
    }
    // The words of one card: quarter 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    static std::string card(const test::PdfContent& pdf, int page, int quarter) {
        // The remainder picks the column and the whole-number division the row, with y counted
        // downwards from the top. On A4, quarter 3 starts at x = 297.64 and y = 420.945.
        const double w = pdf.page_width / 2;
        const double h = pdf.page_height / 2;
        const double left = (quarter % 2) * w;
        const double top = (quarter / 2) * h;
        return test::words_in(pdf, page, left, top, left + w, top + h);
    }

    // Members are built in the order they are declared, so the configuration and the reader must
    // stay above the RefereeTokens that is constructed from them.
    test::TempFolder folder_;
    Config config_{test::built_program_folder().string()};
    MdbToolsReader reader_;
    RefereeTokens referee_tokens_{config_, reader_};
};

TEST_F(CardSheetTest, CardsFillEachPageLeftToRightThenTopToBottomThenPageToPage) {
    // The counts cover no card, an odd last card, a half page, a full page, and a second page with
    // one or two rows.
    for (const int n : {0, 1, 2, 4, 5, 7}) {
        const test::PdfContent pdf = generate(championship(n));
        // Rounds up to whole pages: 4 cards give 1, 5 give 2. No cards give 0, yet the file still
        // has one page, hence the max below.
        const int pages = (n + 3) / 4;
        EXPECT_EQ(pdf.pages, std::max(pages, 1)) << n << " tokens";
        EXPECT_NEAR(pdf.page_width, 595.28, 0.01);
        EXPECT_NEAR(pdf.page_height, 841.89, 0.01);
        for (int slot = 0; slot < 4 * pages; ++slot) {
            const std::string text = card(pdf, slot / 4, slot % 4);
            // Cards are printed in rows of two, so a slot holds a form when the left slot of its
            // row has a card. With 5 cards, slot 5 gives 4 < 5 and is a blank form, while slot 6
            // gives 6 < 5 and stays empty.
            const bool pair_printed = slot / 2 * 2 < n;
            SCOPED_TRACE(fmt::format("{} tokens, card {}: {}", n, slot, text));
            for (int k = 0; k < n; ++k) {
                // Each slot is checked against every name, so a card printed twice or in the wrong
                // quarter fails as well as a missing one.
                if (k == slot) {
                    EXPECT_THAT(text,
                                HasSubstr(fmt::format("Surname{:02}, Iria ({})", k, 2000 + k)));
                } else {
                    EXPECT_THAT(text, Not(HasSubstr(fmt::format("Surname{:02}", k))));
                }
            }
            if (pair_printed) {
                // a card form, also the blank right card of an odd last token
                EXPECT_THAT(text, HasSubstr("Campionato Galego de Inverno"));
                EXPECT_THAT(text, HasSubstr("SPLITS LOG"));
                EXPECT_THAT(text, HasSubstr("UNIT:"));
                EXPECT_THAT(text, HasSubstr("1500:"));
                EXPECT_THAT(text, HasSubstr("Signature timekeeper"));
            } else {
                EXPECT_EQ(text, "") << "no card on the lower half";
            }
            if (slot >= n) {
                EXPECT_THAT(text, Not(HasSubstr(" on ")));
            }
        }
    }
}

TEST_F(CardSheetTest, EachCardPrintsItsOwnValues) {
    // The venue is stored in small letters and must print with a capital at each word and also
    // after the apostrophe.
    const test::PdfContent pdf = generate(championship(2, "o'hara park"));
    const std::string left = card(pdf, 0, 0);
    const std::string right = card(pdf, 0, 1);
    EXPECT_THAT(left, HasSubstr("1.- 100m FREE FEM C0 (FINAL)"));
    EXPECT_THAT(left, HasSubstr("UNIT: 0 LANE: 0"));
    EXPECT_THAT(left, HasSubstr("L000 Surname00, Iria (2000)"));
    EXPECT_THAT(left, HasSubstr("LUG Club Natación Lugo"));
    EXPECT_THAT(left, HasSubstr("O'Hara Park on march 4, 2017"));
    EXPECT_THAT(right, HasSubstr("2.- 100m FREE FEM C1 (PRELIM)"));
    EXPECT_THAT(right, HasSubstr("UNIT: 1 LANE: 1"));
    EXPECT_THAT(right, HasSubstr("O'Hara Park on march 5, 2017"));
}

TEST_F(CardSheetTest, TheMiddleLinesFallInTheSpacerAndInTheGutterOnEveryPage) {
    // Twelve cards fill three pages exactly. A half-empty page would leave lower_top at its
    // starting value and the spacer check would prove nothing there.
    const test::PdfContent pdf = generate(championship(12));
    ASSERT_EQ(pdf.pages, 3);
    const double middle_x = pdf.page_width / 2;
    const double middle_y = pdf.page_height / 2;
    for (int page = 0; page < pdf.pages; ++page) {
        // Both start at the far edge, so the first word of each block replaces them.
        double upper_bottom = 0;
        double lower_top = pdf.page_height;
        for (const test::PdfWord& word : pdf.words) {
            if (word.page != page) {
                continue;
            }
            EXPECT_FALSE(word.x < middle_x && word.x + word.width > middle_x)
                << word.text << " crosses the gutter";
            // The middle of the page is at 105 mm, so these limits keep an 8 mm gutter from 101 to
            // 109 mm free of word starts; the right side has half a point of slack.
            if (word.x < middle_x) {
                EXPECT_LT(word.x, 101 * kMm) << word.text;
            } else {
                EXPECT_GE(word.x, 109 * kMm - 0.5) << word.text;
            }
            // A word belongs to the block that holds its vertical centre, so one that reaches over
            // the middle is still counted and fails the checks after the loop.
            if (word.y + word.height / 2 < middle_y) {
                upper_bottom = std::max(upper_bottom, word.y + word.height);
            } else {
                lower_top = std::min(lower_top, word.y);
            }
        }
        // The upper block ends with its date line and the lower one starts with the heading;
        // between them lies the 15 mm spacer, and the cut at the middle runs through it.
        EXPECT_LT(upper_bottom, middle_y) << "page " << page;
        EXPECT_GT(lower_top, middle_y) << "page " << page;
        EXPECT_GT(lower_top - upper_bottom, 15 * kMm) << "page " << page;
    }
}

TEST_F(CardSheetTest, WithTheCatalogueTheFixedWordsAreGalician) {
    const std::filesystem::path database = championship(1);
    const std::string before = working_folder();
    ASSERT_TRUE(change_working_folder(config_.app_path_folder));
    install_catalogue("gl");
    // Fetched while the catalogue is installed, since afterwards tr() gives the text as written
    // again.
    const std::string unit = tr("UNIT: {}");
    const test::PdfContent translated = generate(database);
    install_catalogue("none");  // no such catalogue: back to the texts as written
    // The folder and the catalogue hold for the whole process, so both are put back before the
    // first check that can end the test early.
    change_working_folder(before);
    ASSERT_NE(unit, "UNIT: {}") << "the Galician catalogue is in the program folder";
    const std::string card_text = card(translated, 0, 0);
    // The pattern is known only at run time, hence fmt::runtime. Only the first four bytes are
    // compared, which is the start of the translated label.
    EXPECT_THAT(card_text, HasSubstr(fmt::format(fmt::runtime(unit), 0).substr(0, 4)));
    EXPECT_THAT(card_text, Not(HasSubstr("SPLITS LOG")));
    EXPECT_THAT(card_text, Not(HasSubstr("march")));
    // Printing the same database again shows that no translated text lingers once the catalogue is
    // gone.
    EXPECT_THAT(card(generate(database), 0, 0), HasSubstr("SPLITS LOG"));
}

}  // namespace
}  // namespace tebrio
