// What officials ask for on the day, on real .mdb and Lenex files through the real readers,
// the PDF read back with poppler card by card: one heat again, the cards of empty lanes, and
// the sheets stacked for cutting on A4 and on Letter, checked by cutting the stack.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "specific_classes/config.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/lenex_file.h"
#include "support/meet_day.h"
#include "support/pdf_words.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

using fixture::meet_day_licence;

// What one quarter of a sheet shows: nothing of the event or the heat on a blank card form;
// no licence on the card of an empty lane.
struct Card {
    std::optional<int> event, heat, lane;
    std::string licence;
    bool has_swimmer_name = false;

    auto key() const { return std::tie(event, heat, lane, licence, has_swimmer_name); }
    bool operator==(const Card& other) const { return key() == other.key(); }
};

std::ostream& operator<<(std::ostream& out, const Card& card) {
    if (!card.event) {
        return out << "(blank)";
    }
    return out << "event " << *card.event << " heat " << card.heat.value_or(-1) << " lane "
               << card.lane.value_or(-1) << " "
               << (card.licence.empty() ? "(empty lane)" : card.licence)
               << (card.has_swimmer_name ? " Pazos" : "");
}

std::optional<int> number_after(const std::string& text, const std::regex& pattern) {
    std::smatch match;
    if (!std::regex_search(text, match, pattern)) {
        return std::nullopt;
    }
    return std::stoi(match[1]);
}

Card read_card(const test::PdfContent& pdf, int page, int quarter) {
    const double w = pdf.page_width / 2;
    const double h = pdf.page_height / 2;
    const double left = (quarter % 2) * w;
    const double top = (quarter / 2) * h;
    const std::string text = test::words_in(pdf, page, left, top, left + w, top + h);
    Card card;
    card.event = number_after(text, std::regex(R"((\d+)\.- )"));
    card.heat = number_after(text, std::regex(R"(UNIT: (\d+))"));
    card.lane = number_after(text, std::regex(R"(LANE: (\d+))"));
    std::smatch licence;
    if (std::regex_search(text, licence, std::regex(R"(\b(L\d{4})\b)"))) {
        card.licence = licence[1];
    }
    card.has_swimmer_name = text.find("Pazos") != std::string::npos;
    return card;
}

// The cards in the order they are read: sheet by sheet, each top left to bottom right.
std::vector<Card> cards_in_reading_order(const test::PdfContent& pdf) {
    std::vector<Card> cards;
    for (int page = 0; page < pdf.pages; ++page) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            const Card card = read_card(pdf, page, quarter);
            if (card.event) {
                cards.push_back(card);
            }
        }
    }
    return cards;
}

// The whole stack cut at once into four piles, top left, top right, bottom left, bottom
// right, each pile laid on the one before: its cards from the top.
std::vector<Card> cards_after_the_cut(const test::PdfContent& pdf) {
    std::vector<Card> cards;
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (int page = 0; page < pdf.pages; ++page) {
            cards.push_back(read_card(pdf, page, quarter));
        }
    }
    return cards;
}

Card swim(int event, int heat, int lane) {
    return {event, heat, lane, meet_day_licence(event, heat, lane), true};
}

Card empty_lane(int event, int heat, int lane) {
    return {event, heat, lane, "", false};
}

class MeetDayTest : public ::testing::Test {
  protected:
    std::filesystem::path database() {
        const std::filesystem::path path = folder_ / "meet.mdb";
        if (!std::filesystem::exists(path)) {
            fixture::meet_day_championship().write(path);
        }
        return path;
    }
    std::filesystem::path lenex(const std::string& pool) {
        const std::filesystem::path path = folder_ / "meet.lef";
        fixture::write_text_file(
            path, fixture::lenex_from_championship(fixture::meet_day_championship(), pool));
        return path;
    }
    test::PdfContent generate(const std::filesystem::path& source, const Choices& chosen,
                              const std::string& name = "cards.pdf") {
        const std::filesystem::path pdf = folder_ / name;
        summary_ = referee_tokens_.report(source.string(), pdf.string(), chosen);
        return test::read_pdf_words(pdf);
    }
    static Choices heats(int from_event, int to_event, std::optional<int> from_heat,
                         std::optional<int> to_heat, SortOrder order = SortOrder::by_event) {
        Choices chosen;
        chosen.from_event = from_event;
        chosen.to_event = to_event;
        chosen.sort_order = order;
        chosen.from_heat = from_heat;
        chosen.to_heat = to_heat;
        return chosen;
    }

    test::TempFolder folder_;
    Config config_{test::built_program_folder().string()};
    MdbToolsReader reader_;
    RefereeTokens referee_tokens_{config_, reader_};
    GenerationSummary summary_;
};

TEST_F(MeetDayTest, OneHeatOrARunOfHeatsWithinTheChosenEvents) {
    const struct {
        Choices chosen;
        std::vector<Card> cards;
    } cases[] = {
        {heats(12, 12, 3, 3), {swim(12, 3, 2), swim(12, 3, 4), swim(12, 3, 5)}},
        // Heat 3 on of events 12 and 13; event 11 has no heat 3.
        {heats(11, 13, 3, std::nullopt),
         {swim(12, 3, 2), swim(12, 3, 4), swim(12, 3, 5), swim(12, 4, 8), swim(13, 3, 3),
          swim(13, 3, 6)}},
        {heats(13, 13, std::nullopt, 2), {}},
        {heats(12, 12, 4, 4, SortOrder::by_lane), {swim(12, 4, 8)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cards));
        EXPECT_THAT(cards_in_reading_order(generate(database(), c.chosen)),
                    ::testing::ElementsAreArray(c.cards));
        EXPECT_EQ(summary_.cards, c.cards.size());
        EXPECT_EQ(summary_.empty_lane_cards, 0u);
    }
}

TEST_F(MeetDayTest, EveryLaneOfThePoolGetsACardSortedInWithTheSwims) {
    Choices by_event = heats(12, 12, 3, 3);
    by_event.empty_lanes = true;
    // The pool runs from lane 1 to lane 8, the lanes that the championship's results use.
    const std::vector<Card> heat_3 = {
        empty_lane(12, 3, 1), swim(12, 3, 2),       empty_lane(12, 3, 3), swim(12, 3, 4),
        swim(12, 3, 5),       empty_lane(12, 3, 6), empty_lane(12, 3, 7), empty_lane(12, 3, 8)};
    EXPECT_THAT(cards_in_reading_order(generate(database(), by_event)),
                ::testing::ElementsAreArray(heat_3));
    EXPECT_EQ(summary_.cards, 8u);
    EXPECT_EQ(summary_.empty_lane_cards, 5u);
    EXPECT_EQ(summary_.sheets, 2u);

    // By lane, the empty lanes of two heats take their places lane by lane.
    Choices by_lane = heats(12, 13, 3, 3, SortOrder::by_lane);
    by_lane.empty_lanes = true;
    std::vector<Card> expected;
    for (int lane = 1; lane <= 8; ++lane) {
        const bool in_12 = lane == 2 || lane == 4 || lane == 5;
        const bool in_13 = lane == 3 || lane == 6;
        expected.push_back(in_12 ? swim(12, 3, lane) : empty_lane(12, 3, lane));
        expected.push_back(in_13 ? swim(13, 3, lane) : empty_lane(13, 3, lane));
    }
    EXPECT_THAT(cards_in_reading_order(generate(database(), by_lane)),
                ::testing::ElementsAreArray(expected));
    EXPECT_EQ(summary_.empty_lane_cards, 11u);
}

TEST_F(MeetDayTest, ALenexPoolGivesTheLanesWhereItHasThem) {
    const struct {
        std::string pool;
        int first, last;
    } cases[] = {
        {"", 1, 8},
        {R"(<POOL name="Piscina de Lugo" lanemin="0" lanemax="9"/>)", 0, 9},
        // Only one end given: the other is the results' own.
        {R"(<POOL lanemax="10"/>)", 1, 10},
        {R"(<POOL lanemin="2" lanemax="-1"/>)", 2, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pool);
        Choices chosen = heats(13, 13, 3, 3);
        chosen.empty_lanes = true;
        std::vector<Card> expected;
        for (int lane = c.first; lane <= c.last; ++lane) {
            expected.push_back(lane == 3 || lane == 6 ? swim(13, 3, lane)
                                                      : empty_lane(13, 3, lane));
        }
        EXPECT_THAT(cards_in_reading_order(generate(lenex(c.pool), chosen)),
                    ::testing::ElementsAreArray(expected));
    }
}

TEST_F(MeetDayTest, APoolWhoseLanesCannotBeReadNamesTheElement) {
    Choices chosen = heats(13, 13, 3, 3);
    chosen.empty_lanes = true;
    for (const char* pool : {R"(<POOL lanemin="one" lanemax="8"/>)", R"(<POOL lanemin="-3"/>)"}) {
        SCOPED_TRACE(pool);
        try {
            generate(lenex(pool), chosen);
            ADD_FAILURE() << "printed";
        } catch (const GenerationError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("POOL at line 5: lanemin"));
        }
    }
}

TEST_F(MeetDayTest, TheCutStackReadsInTheChosenOrderOnA4AndOnLetter) {
    struct Case {
        Paper paper;
        SortOrder order;
        bool empty_lanes;
        int sheets;
    };
    const Case cases[] = {
        // 24 cards: heats 3 and 4 of event 12 and heat 3 of event 13, every lane.
        {Paper::letter, SortOrder::by_event, true, 6},
        {Paper::a4, SortOrder::by_lane, true, 6},
        // Six cards on two sheets: the last two places are blank cards.
        {Paper::letter, SortOrder::by_lane, false, 2},
        {Paper::a4, SortOrder::by_event, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.paper == Paper::letter ? "Letter" : "A4")
                     << (c.order == SortOrder::by_lane ? ", by lane" : ", by event")
                     << (c.empty_lanes ? ", empty lanes" : ""));
        Choices chosen = heats(12, 13, 3, 4, c.order);
        chosen.empty_lanes = c.empty_lanes;
        chosen.paper = c.paper;
        const std::vector<Card> in_order = cards_in_reading_order(generate(database(), chosen));

        chosen.stacked = true;
        const test::PdfContent stacked = generate(database(), chosen, "stacked.pdf");
        ASSERT_EQ(stacked.pages, c.sheets);
        EXPECT_EQ(summary_.sheets, static_cast<std::size_t>(c.sheets));
        EXPECT_EQ(summary_.cards, in_order.size());
        EXPECT_NEAR(stacked.page_width, c.paper == Paper::letter ? 612 : 595.28, 0.01);
        EXPECT_NEAR(stacked.page_height, c.paper == Paper::letter ? 792 : 841.89, 0.01);

        std::vector<Card> expected = in_order;
        expected.resize(static_cast<std::size_t>(c.sheets) * 4);  // blank cards after the last
        EXPECT_THAT(cards_after_the_cut(stacked), ::testing::ElementsAreArray(expected));
    }
}

}  // namespace
}  // namespace tebrio
