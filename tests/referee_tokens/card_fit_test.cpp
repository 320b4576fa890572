// Cards with the longest texts the database columns allow, on A4 and on Letter: every word
// stays inside its own card, the three lines beside the logo stay off it, and texts that fit
// keep their size and place. The finished PDF is read back with poppler, the logos where the
// page draws them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>

#include "platform/program_folder.h"
#include "platform/translate.h"
#include "platform/utf8.h"
#include "report/pdf_probe.h"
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

// The logos as the first page draws them.
std::vector<Box> logos(const std::filesystem::path& pdf, double page_height) {
    std::vector<Box> boxes;
    const std::vector<testing::PageGraphics> pages = testing::graphics_of(pdf.string());
    for (const testing::ImageBox& image : pages.at(0).images) {
        boxes.push_back({image.x, page_height - image.y - image.height, image.x + image.width,
                         page_height - image.y});
    }
    return boxes;
}

// The cards' edges across the sheet: 48 % of the flow area each, 5 mm margins, the 4 %
// gutter between them.
struct CardEdges {
    double left, right;
};
CardEdges card_edges(const test::PdfContent& pdf, bool left_card) {
    const double margin = 5 * kMm;
    const double flow = pdf.page_width - 2 * margin;
    return left_card ? CardEdges{margin, margin + 0.48 * flow}
                     : CardEdges{margin + 0.52 * flow, margin + flow};
}

// The championship, event, unit and lane lines: those of the quarter above its logo's
// bottom edge.
bool in_top_lines(const test::PdfWord& w, const Box& logo, double page_height) {
    const double centre = w.y + w.height / 2;
    const bool same_half = (centre < page_height / 2) == (logo.bottom < page_height / 2);
    return same_half && centre < logo.bottom;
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
    test::PdfContent generate(const std::filesystem::path& database, Paper paper = Paper::a4) {
        referee_tokens_.report(
            database.string(), pdf_.string(),
            Choices{.to_event = 999, .sort_order = SortOrder::by_event, .paper = paper});
        return test::read_pdf_words(pdf_);
    }
    test::PdfContent generate_in_galician(const std::filesystem::path& database, Paper paper) {
        const std::string before = working_folder();
        EXPECT_TRUE(change_working_folder(config_.app_path_folder));
        install_catalogue("gl");
        test::PdfContent content = generate(database, paper);
        install_catalogue("none");
        change_working_folder(before);
        return content;
    }

    // Every word inside its card across the sheet (on A4 the left cards 5-101 mm, the right
    // ones 109-205 mm), none of the top three lines on a logo, each logo in its card, and no
    // size below the smallest.
    void expect_inside_cards(const test::PdfContent& pdf) const {
        ASSERT_FALSE(pdf.words.empty());
        const std::vector<Box> logo_boxes = logos(pdf_, pdf.page_height);
        ASSERT_EQ(logo_boxes.size(), 4u);
        for (const Box& logo : logo_boxes) {
            const CardEdges card = card_edges(pdf, logo.left < pdf.page_width / 2);
            EXPECT_GT(logo.left, card.left);
            EXPECT_LT(logo.right, card.right);
        }
        for (const test::PdfWord& w : pdf.words) {
            SCOPED_TRACE(fmt::format("\"{}\" at {:.2f}..{:.2f} mm, {:.2f} mm down, {} pt", w.text,
                                     w.x / kMm, (w.x + w.width) / kMm, w.y / kMm, w.font_size));
            const CardEdges card = card_edges(pdf, w.x + w.width / 2 < pdf.page_width / 2);
            EXPECT_GE(w.x, card.left - kTolerance);
            EXPECT_LE(w.x + w.width, card.right + kTolerance);
            EXPECT_GE(w.font_size, 5 - kTolerance);
            for (const Box& logo : logo_boxes) {
                if (in_top_lines(w, logo, pdf.page_height)) {
                    EXPECT_FALSE(logo.overlaps(w)) << "under a logo";
                }
            }
        }
    }

    static void expect_date_lines_centred(const test::PdfContent& pdf);
    void expect_sizes_and_places_kept(const test::PdfContent& pdf) const;

    static std::string card(const test::PdfContent& pdf, int quarter) {
        const double w = pdf.page_width / 2;
        const double h = pdf.page_height / 2;
        const double left = (quarter % 2) * w;
        const double top = (quarter / 2) * h;
        return test::words_in(pdf, 0, left, top, left + w, top + h);
    }

    test::TempFolder folder_;
    const std::filesystem::path pdf_ = folder_ / "tokens.pdf";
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
    for (const auto& [paper, galician] :
         {std::pair{Paper::a4, false}, std::pair{Paper::a4, true}, std::pair{Paper::letter, false},
          std::pair{Paper::letter, true}}) {
        SCOPED_TRACE(::testing::Message() << (paper == Paper::letter ? "Letter, " : "A4, ")
                                          << (galician ? "Galician" : "English"));
        const test::PdfContent pdf =
            galician ? generate_in_galician(database, paper) : generate(database, paper);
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
    for (const Paper paper : {Paper::a4, Paper::letter}) {
        SCOPED_TRACE(paper == Paper::letter ? "Letter" : "A4");
        expect_date_lines_centred(generate(long_championship(), paper));
    }
}

void CardFitTest::expect_date_lines_centred(const test::PdfContent& pdf) {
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
        const CardEdges card = card_edges(pdf, left_card);
        // Glyphs are placed to a thousandth of an em, so their sum may drift a little.
        EXPECT_NEAR(start - card.left, card.right - end, 1.0) << (left_card ? "left" : "right");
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
    for (const Paper paper : {Paper::a4, Paper::letter}) {
        SCOPED_TRACE(paper == Paper::letter ? "Letter" : "A4");
        expect_sizes_and_places_kept(generate(short_championship(), paper));
    }
}

void CardFitTest::expect_sizes_and_places_kept(const test::PdfContent& pdf) const {
    expect_inside_cards(pdf);
    int checked = 0;
    for (const test::PdfWord& w : pdf.words) {
        const double card_left = card_edges(pdf, w.x < pdf.page_width / 2).left;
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
