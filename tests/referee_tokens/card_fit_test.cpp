// Cards with the longest texts the database columns allow: every word stays inside its own
// card, the three lines beside the logo stay off it, and texts that fit keep their size and
// place. The finished PDF is read back with poppler.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>

#include "platform/program_folder.h"
#include "platform/translate.h"
#include "platform/utf8.h"
#include "specific_classes/config.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/championship_db.h"
#include "support/long_texts.h"
#include "support/pdf_words.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr double kMm = 72.0 / 25.4;
constexpr double kTolerance = 0.01;

using T = fixture::LongTexts;
const std::string kLicence = T::kLicence;
const std::string kClubCode = T::kClubCode;

struct Box {
    double left, top, right, bottom;  // points from the sheet's top-left corner
    bool overlaps(const test::PdfWord& w) const {
        return w.x < right && w.x + w.width > left && w.y < bottom && w.y + w.height > top;
    }
};

// The logos, as the decoration draws them (lower-left corners at 8 and 18.1 cm across,
// 2.5 and 17.35 cm below the top edge; 55 pt square).
std::vector<Box> logos() {
    std::vector<Box> boxes;
    for (const double bottom_cm : {2.5, 17.35}) {
        for (const double left_cm : {8.0, 18.1}) {
            boxes.push_back({left_cm * 10 * kMm, bottom_cm * 10 * kMm - 55, left_cm * 10 * kMm + 55,
                             bottom_cm * 10 * kMm});
        }
    }
    return boxes;
}

// The rows of the championship, event, unit and lane lines: 19 mm from the top of each
// pair block. The lower block starts below the upper one's 121 mm of set rows, its two
// natural rows (12.7 mm) and the 15 mm spacer.
bool in_top_lines(const test::PdfWord& w) {
    const double centre = w.y + w.height / 2;
    for (const double block_top : {5.0, 5 + 121 + 12.7 + 15}) {
        if (centre > block_top * kMm && centre < (block_top + 19) * kMm) {
            return true;
        }
    }
    return false;
}

class CardFitTest : public ::testing::Test {
  protected:
    std::filesystem::path long_championship() {
        const std::filesystem::path path = folder_ / "long.mdb";
        fixture::long_text_championship().write(path);
        return path;
    }
    // Four cards of one sheet, each of its own event, under `title`.
    static fixture::ChampionshipDb four_cards(const std::string& title) {
        fixture::ChampionshipDb db;
        db.championship(title, "LUGO").club("LUG", "Club Natación Lugo");
        for (int k = 0; k < 4; ++k) {
            const fixture::Event event{.sessionorder = k + 1};
            db.swimmer({.registerid = k + 1}).event(event).swim(event, k + 1, 1, k + 1);
        }
        return db;
    }
    std::filesystem::path short_championship() {
        const std::filesystem::path path = folder_ / "short.mdb";
        four_cards("Trofeo de Lugo").write(path);
        return path;
    }
    test::PdfContent generate(const std::filesystem::path& database) {
        const std::filesystem::path pdf = folder_ / "tokens.pdf";
        referee_tokens_.report(database.string(), pdf.string(),
                               Choices{.to_event = 999, .sort_order = SortOrder::by_event});
        return test::read_pdf_words(pdf);
    }
    test::PdfContent generate_in_galician(const std::filesystem::path& database) {
        const std::string before = working_folder();
        EXPECT_TRUE(change_working_folder(config_.app_path_folder));
        install_catalogue("gl");
        test::PdfContent content = generate(database);
        install_catalogue("none");
        change_working_folder(before);
        return content;
    }

    // Every word inside its card across the sheet (left cards 5-101 mm, right 109-205 mm),
    // none of the top three lines on a logo, and no size below the smallest.
    static void expect_inside_cards(const test::PdfContent& pdf) {
        ASSERT_FALSE(pdf.words.empty());
        const std::vector<Box> logo_boxes = logos();
        for (const test::PdfWord& w : pdf.words) {
            SCOPED_TRACE(fmt::format("\"{}\" at {:.2f}..{:.2f} mm, {:.2f} mm down, {} pt", w.text,
                                     w.x / kMm, (w.x + w.width) / kMm, w.y / kMm, w.font_size));
            const bool left_card = w.x + w.width / 2 < pdf.page_width / 2;
            const double card_left = (left_card ? 5 : 109) * kMm;
            const double card_right = (left_card ? 101 : 205) * kMm;
            EXPECT_GE(w.x, card_left - kTolerance);
            EXPECT_LE(w.x + w.width, card_right + kTolerance);
            EXPECT_GE(w.font_size, 5 - kTolerance);
            if (in_top_lines(w)) {
                for (const Box& logo : logo_boxes) {
                    EXPECT_FALSE(logo.overlaps(w)) << "under a logo";
                }
            }
        }
    }

    static std::string card(const test::PdfContent& pdf, int quarter) {
        const double w = pdf.page_width / 2;
        const double h = pdf.page_height / 2;
        const double left = (quarter % 2) * w;
        const double top = (quarter / 2) * h;
        return test::words_in(pdf, 0, left, top, left + w, top + h);
    }

    test::TempFolder folder_;
    Config config_{test::built_program_folder().string()};
    MdbToolsReader reader_;
    RefereeTokens referee_tokens_{config_, reader_};
};

TEST_F(CardFitTest, TheFixtureHoldsTheLongestTextsItsColumnsAllow) {
    EXPECT_EQ(utf8_length(T::kTitle), 100u);
    EXPECT_EQ(utf8_length(T::kVenue), 50u);
    EXPECT_EQ(utf8_length(T::kClubCode), 10u);
    EXPECT_EQ(utf8_length(T::kClubName), 100u);
    EXPECT_EQ(utf8_length(T::kLicence), 20u);
    EXPECT_EQ(utf8_length(T::kFamilyName), 50u);
    EXPECT_EQ(utf8_length(T::kGivenName), 50u);
    EXPECT_EQ(utf8_length(T::kCategory), 10u);
}

TEST_F(CardFitTest, TheLongestTextsStayInsideTheirCardsAndOffTheLogos) {
    const std::filesystem::path database = long_championship();
    for (const bool galician : {false, true}) {
        SCOPED_TRACE(galician ? "Galician" : "English");
        const test::PdfContent pdf = galician ? generate_in_galician(database) : generate(database);
        ASSERT_EQ(pdf.pages, 1);
        expect_inside_cards(pdf);
        for (int quarter = 0; quarter < 4; ++quarter) {
            const std::string text = card(pdf, quarter);
            // Cut texts keep their beginning and end in an ellipsis.
            EXPECT_THAT(text, StartsWith("XXXIV Campionato Galego de Inverno"));
            EXPECT_THAT(text, HasSubstr("\u2026"));
            EXPECT_THAT(text, HasSubstr("999.- 200m"));
            EXPECT_THAT(text, HasSubstr(kLicence + " Fernández de Villave"));
            EXPECT_THAT(text, HasSubstr(kClubCode + " Agrupación Deportiva"));
            EXPECT_THAT(text, HasSubstr("32767"));
            EXPECT_THAT(text, HasSubstr("Piscina Municipal Cuberta"));
            EXPECT_THAT(text, HasSubstr("2026"));
        }
    }
}

TEST_F(CardFitTest, TheShrunkDateLineStaysCentredInItsCard) {
    const test::PdfContent pdf = generate(long_championship());
    int lines = 0;
    for (const test::PdfWord& last : pdf.words) {
        if (last.text != "2026") {
            continue;
        }
        // The date line ends in the year: its words share its line and its half of the sheet.
        const bool left_card = last.x < pdf.page_width / 2;
        double start = last.x;
        double end = last.x + last.width;
        for (const test::PdfWord& w : pdf.words) {
            if (std::abs(w.y - last.y) < 0.5 && (w.x < pdf.page_width / 2) == left_card) {
                start = std::min(start, w.x);
                end = std::max(end, w.x + w.width);
                EXPECT_LT(w.font_size, 9 - kTolerance) << w.text << ": shrunk from 9 pt";
                EXPECT_NEAR(w.font_size, last.font_size, kTolerance) << w.text << ": one size";
            }
        }
        const double card_left = (left_card ? 5 : 109) * kMm;
        const double card_right = (left_card ? 101 : 205) * kMm;
        // Glyphs are placed to a thousandth of an em, so their sum may drift a little.
        EXPECT_NEAR(start - card_left, card_right - end, 1.0) << (left_card ? "left" : "right");
        ++lines;
    }
    EXPECT_EQ(lines, 4);
}

// A title just too long for its room shrinks; the logo leaves the right card a little less
// room than the left, yet the two titles of a sheet row stand at one size.
TEST_F(CardFitTest, BothTitlesOfASheetRowShrinkToOneSize) {
    const std::filesystem::path database = folder_ / "title.mdb";
    four_cards("XLV Campionato de España de Natación de Inverno Open").write(database);
    const test::PdfContent pdf = generate(database);
    expect_inside_cards(pdf);
    std::vector<const test::PdfWord*> titles;
    for (const test::PdfWord& w : pdf.words) {
        if (w.text == "XLV") {
            titles.push_back(&w);
        }
    }
    ASSERT_EQ(titles.size(), 4u);
    for (const test::PdfWord* left : titles) {
        EXPECT_LT(left->font_size, 10 - kTolerance) << "the title must shrink to show the fault";
        for (const test::PdfWord* right : titles) {
            if (std::abs(left->y - right->y) < 20) {
                EXPECT_NEAR(left->font_size, right->font_size, kTolerance)
                    << "at " << left->x / kMm << " and " << right->x / kMm << " mm across";
            }
        }
    }
}

TEST_F(CardFitTest, TextsThatFitKeepTheirSizeAndPlace) {
    const test::PdfContent pdf = generate(short_championship());
    expect_inside_cards(pdf);
    int checked = 0;
    for (const test::PdfWord& w : pdf.words) {
        const double card_left = (w.x < pdf.page_width / 2 ? 5 : 109) * kMm;
        if (w.text == "Trofeo" || w.text == "UNIT:" || w.text.ends_with(".-")) {
            // 10 pt, 3 pt in from the card's edge, as without any fitting.
            EXPECT_NEAR(w.font_size, 10, kTolerance) << w.text;
            EXPECT_NEAR(w.x, card_left + 3, 0.05) << w.text;
            ++checked;
        }
        if (w.text == "123456" || w.text == "LUG") {
            EXPECT_NEAR(w.font_size, 9, kTolerance) << w.text;
            EXPECT_NEAR(w.x, card_left + 3, 0.05) << w.text;
            ++checked;
        }
        if (w.text == "Lugo" && w.font_size < 9.5) {
            EXPECT_NEAR(w.font_size, 9, kTolerance);
        }
    }
    EXPECT_EQ(checked, 4 * 3 + 4 * 2);
}

}  // namespace
}  // namespace tebrio
