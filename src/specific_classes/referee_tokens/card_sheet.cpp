#include "specific_classes/referee_tokens/card_sheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "pdf/page_template.h"
#include "pdf/units.h"
#include "platform/translate.h"
#include "specific_classes/referee_tokens/address_slots.h"
#include "specific_classes/referee_tokens/title_case.h"
#include "specific_classes/report_base_referee_tokens/report_base_referee_tokens.h"

namespace tebrio {
namespace {

std::string swimmer_line(const Person& person) {
    return person.team_line.empty()
               ? fmt::format("{} {} ({})", person.person_id.text_form(), person.full_name(),
                             person.year_of_birth.text_form())
               : person.team_line;
}

std::string club_line(const Person& person) {
    return fmt::format("{} {}", person.club.club_id.text_form(),
                       person.club.short_desc.text_form());
}

using pdf::Cell;
using Rows = std::vector<std::vector<std::string>>;

std::shared_ptr<const pdf::Style> share(pdf::Style style) {
    return std::make_shared<const pdf::Style>(std::move(style));
}

pdf::Style text_style(double size) {
    return {pdf::font_size({0, 0}, {-1, -1}, size), pdf::align({0, 0}, {-1, -1}, "LEFT"),
            pdf::valign({0, 0}, {-1, -1}, "TOP")};
}

// `scale` is the share of its height that each row keeps on the sheet's paper.
pdf::TablePtr make_table(Rows rows, std::vector<std::string> widths, std::vector<double> heights_mm,
                         std::shared_ptr<const pdf::Style> style, double scale = 1.0) {
    std::optional<std::vector<double>> heights;
    if (!heights_mm.empty()) {
        heights.emplace();
        for (const double mm : heights_mm) {
            heights->push_back(pdf::mm(scale == 1.0 ? mm : mm * scale));
        }
    }
    return std::make_shared<const pdf::Table>(
        pdf::Table{std::move(rows), std::move(widths), std::move(heights), std::move(style)});
}

// How far each card's logo reaches in from the card's right edge, in points. The tables
// span the flow area, so a card's edges are those of its columns.
struct LogoInsets {
    double left_card = 0;
    double right_card = 0;
};

LogoInsets logo_insets(const ReportBaseRefereeTokens& document) {
    const double flow_width = document.page_width - document.left_margin - document.right_margin;
    const double left_card_right = document.left_margin + 0.48 * flow_width;
    const double right_card_right = document.left_margin + flow_width;
    return {left_card_right - document.logo_left[0], right_card_right - document.logo_left[1]};
}

// Adds rules that keep every text in its card: `rooms` lists, per text cell, the cell and
// the columns of its room with the inset there.
struct Room {
    Cell cell;
    int first_col = 0;
    int last_col = 0;
    double right_inset = 0;
};

pdf::Style fitted(pdf::Style style, const std::vector<Room>& rooms) {
    for (const Room& room : rooms) {
        style.push_back(pdf::shrink_to_fit(room.cell, room.cell, room.first_col, room.last_col,
                                           room.right_inset));
    }
    return style;
}

// The logos stand a little differently in the two cards, so each title alone would shrink to
// its own size; side by side the two must look alike, so both get the narrower room.
pdf::TablePtr heading_table(const std::string& championship_line, const LogoInsets& logo,
                            double scale) {
    const double inset = std::max(logo.left_card, logo.right_card);
    return make_table({{championship_line, "", championship_line}}, {"48%", "4%", "48%"}, {7},
                      share(fitted(text_style(10), {{{0, 0}, 0, 0, inset}, {{2, 0}, 2, 2, inset}})),
                      scale);
}

pdf::TablePtr splits_table(double scale) {
    Rows rows;
    const std::string log = tr("SPLITS LOG");
    rows.push_back({log, "", "", "", log, "", ""});
    for (int r = 1; r <= 10; ++r) {
        const std::string a = fmt::format("{}:", 50 * r);
        const std::string b = fmt::format("{}:", 500 + 50 * r);
        const std::string c = fmt::format("{}:", 1000 + 50 * r);
        rows.push_back({a, b, c, "", a, b, c});
    }
    const std::string end = tr("RECORDING END TIMES");
    rows.push_back({end, "", "", "", end, "", ""});
    const std::string c1 = tr("CHRONO 1");
    const std::string c2 = tr("CHRONO 2");
    const std::string c3 = tr("CHRONO 3");
    rows.push_back({c1, c2, c3, "", c1, c2, c3});
    rows.push_back({"", "", "", "", "", "", ""});
    const pdf::Colour grey = pdf::kLightGrey;
    return make_table(std::move(rows), {"16%", "16%", "16%", "4%", "16%", "16%", "16%"},
                      {6, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 5, 5},
                      share({
                          pdf::font_size({0, 0}, {-1, -1}, 10),
                          pdf::align({0, 0}, {-1, 0}, "CENTER"),
                          pdf::span({0, 0}, {2, 0}),
                          pdf::span({4, 0}, {-1, 0}),
                          pdf::grid({0, 1}, {2, 10}, 0.5, grey),
                          pdf::grid({4, 1}, {-1, 10}, 0.5, grey),
                          pdf::font_size({0, 1}, {-1, 10}, 9),
                          pdf::align({0, 11}, {-1, -1}, "CENTER"),
                          pdf::span({0, 11}, {2, 11}),
                          pdf::span({4, 11}, {-1, 11}),
                          pdf::grid({0, 12}, {2, 13}, 0.5, grey),
                          pdf::grid({4, 12}, {-1, 13}, 0.5, grey),
                          pdf::valign({0, 0}, {-1, -1}, "MIDDLE"),
                      }),
                      scale);
}

// The height the end-time table's rows take by themselves: a 10 pt line and its padding.
constexpr double kNaturalRowMm = 6.35;

pdf::TablePtr end_time_table(double scale) {
    const std::vector<std::string> labels = {tr("END TIME DEFINITIVE"), tr("Arrival"),
                                             tr("Clasific."), tr("Points")};
    Rows rows = {{labels[0], labels[1], labels[2], labels[3], "", labels[0], labels[1], labels[2],
                  labels[3]},
                 {"", "", "", "", "", "", "", "", ""}};
    const pdf::Colour grey = pdf::kLightGrey;
    // On A4 the rows take their natural height; on a shorter sheet they close up as the
    // others do.
    std::vector<double> heights;
    if (scale != 1.0) {
        heights = {kNaturalRowMm, kNaturalRowMm};
    }
    return make_table(std::move(rows), {"24%", "8%", "8%", "8%", "4%", "24%", "8%", "8%", "8%"},
                      std::move(heights),
                      share({
                          pdf::font_size({0, 0}, {-1, -1}, 10),
                          pdf::align({0, 0}, {-1, -1}, "CENTER"),
                          pdf::grid({0, 1}, {3, 1}, 0.5, grey),
                          pdf::grid({5, 1}, {-1, 1}, 0.5, grey),
                      }),
                      scale);
}

// A card's texts as views, of texts that outlive them.
struct CardTextViews {
    std::string_view event_line, unit_line, lane_line, swimmer_line, club_line, date_line;
};

// The six tables of a pair block: the fixed texts of one generation, and slots where each
// pair's own lines go.
class PairBlock {
  public:
    // The three lines beside the logo stop before it; the others may take their whole card.
    PairBlock(const std::string& championship_line, const LogoInsets& logo, double scale)
        : tables_{heading_table(championship_line, logo, scale),
                  slot_table(2, {"15%", "33%", "4%", "15%", "33%"}, {5, 7},
                             fitted(text_style(10), {{{0, 0}, 0, 1, logo.left_card},
                                                     {{0, 1}, 0, 0, 0},
                                                     {{1, 1}, 1, 1, logo.left_card},
                                                     {{3, 0}, 3, 4, logo.right_card},
                                                     {{3, 1}, 3, 3, 0},
                                                     {{4, 1}, 4, 4, logo.right_card}}),
                             {{0, 0}, {3, 0}, {0, 1}, {1, 1}, {3, 1}, {4, 1}}, scale),
                  slot_table(2, {"48%", "4%", "48%"}, {5, 6},
                             fitted(text_style(9), {{{0, 0}, 0, 0, 0},
                                                    {{0, 1}, 0, 0, 0},
                                                    {{2, 0}, 2, 2, 0},
                                                    {{2, 1}, 2, 2, 0}}),
                             {{0, 0}, {2, 0}, {0, 1}, {2, 1}}, scale),
                  splits_table(scale),
                  end_time_table(scale),
                  signature_table(scale)} {}

    const std::vector<pdf::TablePtr>& tables() const { return tables_; }

    // The texts of a pair, as add_texts gives them.
    static constexpr std::size_t kTexts = 12;

    // The pair's texts in the order of the tables' slots.
    static void add_texts(const CardTextViews& left, const CardTextViews& right,
                          std::vector<std::string_view>& texts) {
        texts.insert(texts.end(),
                     {left.event_line, right.event_line, left.unit_line, left.lane_line,
                      right.unit_line, right.lane_line, left.swimmer_line, right.swimmer_line,
                      left.club_line, right.club_line, left.date_line, right.date_line});
    }

  private:
    static pdf::TablePtr slot_table(std::size_t rows, std::vector<std::string> widths,
                                    std::vector<double> heights_mm, pdf::Style style,
                                    std::vector<Cell> slots, double scale) {
        const std::size_t columns = widths.size();
        pdf::TablePtr table =
            make_table(Rows(rows, std::vector<std::string>(columns)), std::move(widths),
                       std::move(heights_mm), share(std::move(style)), scale);
        auto with_slots = std::make_shared<pdf::Table>(*table);
        with_slots->slots = std::move(slots);
        return with_slots;
    }

    static pdf::TablePtr signature_table(double scale) {
        const std::string timekeeper = tr("Signature timekeeper");
        const std::string secretary = tr("Sinature secretary desk");
        auto table = std::make_shared<pdf::Table>(
            *make_table({{timekeeper, secretary, "", timekeeper, secretary},
                         {"", "", "", "", ""},
                         {"", "", "", "", ""}},
                        {"24%", "24%", "4%", "24%", "24%"}, {6, 8, 5},
                        share(fitted(
                            {
                                pdf::font_size({0, 0}, {-1, -1}, 9),
                                pdf::align({0, 0}, {-1, -1}, "CENTER"),
                                pdf::align({0, 0}, {-1, 0}, "LEFT"),
                                pdf::align({1, 0}, {1, 0}, "RIGHT"),
                                pdf::align({4, 0}, {4, 0}, "RIGHT"),
                                pdf::span({0, 2}, {1, 2}),
                                pdf::span({3, 2}, {-1, 2}),
                                pdf::valign({0, 0}, {-1, -1}, "TOP"),
                            },
                            {{{0, 2}, 0, 1, 0}, {{3, 2}, 3, 4, 0}})),
                        scale));
        table->slots = {{0, 2}, {3, 2}};
        return table;
    }

    const std::vector<pdf::TablePtr> tables_;
};

pdf::TablePtr spacer_table(double scale) {
    return make_table({{" "}}, {"100%"}, {15}, share({}), scale);
}

// The card texts of one generation: the formats translated once, each event's and each
// swimmer's lines made once however many cards they are on. Once every token has been
// learnt, the texts are read on any thread.
class CardTextMaker {
  public:
    explicit CardTextMaker(std::string venue)
        : venue_(std::move(venue)),
          unit_(tr_noop("UNIT: {}")),
          lane_(tr_noop("LANE: {}")),
          date_(tr_noop("{venue} on {month} {day}, {year}")) {}

    void learn(const Token& token) {
        if (token.event != nullptr) {
            event_lines(*token.event);
        }
        if (token.person != nullptr) {
            person_lines(*token.person);
        }
    }

    // Every token of `tokens`, whose texts are then read by their place in it; the lines of
    // the swimmers in `made` are taken from there.
    void learn_all(const std::vector<Token>& tokens, SwimmerLines* made = nullptr) {
        places_.clear();
        places_.reserve(tokens.size());
        if (made != nullptr) {
            for (std::size_t i = 0; i < made->persons.size(); ++i) {
                const auto [number, added] = person_numbers_.find_or_add(made->persons[i]);
                if (added) {
                    persons_.push_back(
                        PersonLines{std::move(made->swimmer[i]), std::move(made->club[i]), number});
                }
            }
        }
        const Event* last_event = nullptr;
        const EventLines* last_lines = nullptr;
        for (const Token& token : tokens) {
            Place place;
            if (token.event != nullptr) {
                // Cards of one event mostly follow one another.
                if (token.event != last_event) {
                    last_event = token.event;
                    last_lines = &event_lines(*token.event);
                }
                place.event = last_lines;
                place.unit = &units_.of(unit_, token.unit);
                place.lane = &lanes_.of(lane_, token.lane);
                if (token.person != nullptr) {
                    place.person = &person_lines(*token.person);
                }
            }
            places_.push_back(place);
        }
    }

    // The texts of the token at `index` of those learnt all at once, as views of the lines
    // kept here; `blank`'s for a token without an event and for a place past the last token.
    CardTextViews learnt_at(std::size_t index, const CardTexts& blank) const {
        if (index >= places_.size() || places_[index].event == nullptr) {
            return {blank.event_line,   blank.unit_line, blank.lane_line,
                    blank.swimmer_line, blank.club_line, blank.date_line};
        }
        const Place& place = places_[index];
        if (place.person == nullptr) {
            return {place.event->event_line, *place.unit, *place.lane, {}, {},
                    place.event->date_line};
        }
        return {place.event->event_line, *place.unit,        *place.lane,
                place.person->swimmer,   place.person->club, place.event->date_line};
    }

    CardTexts operator()(const Token& token) {
        learn(token);
        return learnt(token);
    }

    // The texts of a token learnt before.
    CardTexts learnt(const Token& token) const {
        if (token.event == nullptr) {
            return blank();
        }
        // Only a token learnt before: one that was not is a fault of the caller.
        const EventLines& event = events_[event_numbers_.find(token.event).value()];
        if (token.person == nullptr) {
            // A lane that no one swims in yet: the swimmer and the club are written in by hand.
            return {event.event_line, unit_(token.unit), lane_(token.lane), {}, {},
                    event.date_line};
        }
        const PersonLines& person = persons_[person_numbers_.find(token.person).value()];
        return {event.event_line, unit_(token.unit), lane_(token.lane),
                person.swimmer,   person.club,       event.date_line};
    }

    // The texts of the cards of `tokens`, learnt all at once, in the order the sheets show them
    // (a pair's slots: both event lines, units and lanes, swimmers, clubs, dates), each the
    // first time it is shown: the faces for the characters that the cell face lacks are then
    // found in the order that the sheets made one by one would find them.
    void visit_in_order(const std::vector<Token>& tokens,
                        const std::function<void(std::string_view)>& visit) const {
        std::vector<bool> event_shown(events_.size()), person_shown(persons_.size());
        const auto once = [](const auto* lines, std::vector<bool>& shown) {
            if (lines == nullptr || shown[lines->index]) {
                return false;
            }
            shown[lines->index] = true;
            return true;
        };
        const Place past_the_end;
        for (std::size_t left = 0; left < tokens.size(); left += 2) {
            const Place pair[2] = {places_[left],
                                   left + 1 < tokens.size() ? places_[left + 1] : past_the_end};
            const bool event_new[2] = {once(pair[0].event, event_shown),
                                       once(pair[1].event, event_shown)};
            const bool person_new[2] = {once(pair[0].person, person_shown),
                                        once(pair[1].person, person_shown)};
            for (int side = 0; side < 2; ++side) {
                if (event_new[side]) {
                    visit(pair[side].event->event_line);
                }
            }
            // The units and lanes differ in their digits alone.
            if (left == 0) {
                for (std::size_t i = 0; i < 2 && i < tokens.size(); ++i) {
                    visit(unit_(tokens[i].unit));
                    visit(lane_(tokens[i].lane));
                }
            }
            for (int side = 0; side < 2; ++side) {
                if (person_new[side]) {
                    visit(pair[side].person->swimmer);
                }
            }
            for (int side = 0; side < 2; ++side) {
                if (person_new[side]) {
                    visit(pair[side].person->club);
                }
            }
            for (int side = 0; side < 2; ++side) {
                if (event_new[side]) {
                    visit(pair[side].event->date_line);
                }
            }
        }
        const CardTexts none = blank();
        for (const std::string* text : {&none.event_line, &none.unit_line, &none.lane_line,
                                        &none.swimmer_line, &none.club_line}) {
            visit(*text);
        }
    }

    CardTexts blank() const {
        const std::string none;
        return {
            fmt::format("{} ({})", none, none),
            unit_(none),
            lane_(none),
            fmt::format("{} {} ({})", none, none, none),
            fmt::format("{} {}", none, none),
            none,
        };
    }

  private:
    // `index` counts the lines of their kind in the order they were made.
    struct EventLines {
        std::string event_line, date_line;
        std::size_t index = 0;
    };
    struct PersonLines {
        std::string swimmer, club;
        std::size_t index = 0;
    };

    const EventLines& event_lines(const Event& event) {
        const auto [number, added] = event_numbers_.find_or_add(&event);
        if (added) {
            const std::optional<int> day = event.day();
            events_.push_back(
                {fmt::format("{} ({})", event.event_desc(), event.phase_desc()),
                 date_(fmt::arg("venue", venue_), fmt::arg("month", event.month_text()),
                       fmt::arg("day", day ? std::to_string(*day) : std::string()),
                       fmt::arg("year", event.year())),
                 number});
        }
        return events_[number];
    }

    // The lines of one format for the numbers met, each made once and kept in place: a
    // championship has few units and lanes, most of them small numbers, found by their value
    // without a hash for every card.
    class NumberLines {
      public:
        const std::string& of(const TranslatedFormat& format, std::int64_t number) {
            std::unique_ptr<const std::string>* slot = nullptr;
            if (number >= 0 && number < kByValue) {
                if (by_value_.empty()) {
                    by_value_.resize(kByValue);
                }
                slot = &by_value_[static_cast<std::size_t>(number)];
            } else {
                slot = &others_[number];
            }
            if (!*slot) {
                *slot = std::make_unique<const std::string>(format(number));
            }
            return **slot;
        }

      private:
        static constexpr std::int64_t kByValue = 256;
        std::vector<std::unique_ptr<const std::string>> by_value_;
        std::unordered_map<std::int64_t, std::unique_ptr<const std::string>> others_;
    };

    const PersonLines& person_lines(const Person& person) {
        const auto [number, added] = person_numbers_.find_or_add(&person);
        if (added) {
            persons_.push_back(PersonLines{swimmer_line(person), club_line(person), number});
        }
        return persons_[number];
    }

    const std::string venue_;
    const TranslatedFormat unit_;
    const TranslatedFormat lane_;
    const TranslatedFormat date_;
    AddressSlots<Event> event_numbers_;
    std::deque<EventLines> events_;  // by the event's number
    // By the swimmer's number; a deque, so that the lines stay where they are.
    AddressSlots<Person> person_numbers_;
    std::deque<PersonLines> persons_;
    // By token, for the tokens learnt all at once; the lines stay where their deques and
    // tables put them.
    struct Place {
        const EventLines* event = nullptr;
        const PersonLines* person = nullptr;
        const std::string* unit = nullptr;
        const std::string* lane = nullptr;
    };
    std::vector<Place> places_;
    // The unit and lane lines, each number's made once: a championship has few of them.
    NumberLines units_, lanes_;
};

}  // namespace

CardTexts card_texts(const Token& token, const std::string& venue) {
    return CardTextMaker(venue)(token);
}

CardTexts blank_card_texts() {
    return CardTextMaker("").blank();
}

SwimmerLines swimmer_lines(std::vector<const Person*> persons) {
    SwimmerLines lines;
    lines.swimmer.reserve(persons.size());
    lines.club.reserve(persons.size());
    for (const Person* person : persons) {
        lines.swimmer.push_back(swimmer_line(*person));
        lines.club.push_back(club_line(*person));
    }
    lines.persons = std::move(persons);
    return lines;
}

void write_card_sheets(const Config& config, const ChampionshipHeader& header,
                       const std::vector<Token>& tokens, const std::string& report_path,
                       Paper paper, std::shared_ptr<pdf::FontFile> face, SwimmerLines* made) {
    ReportBaseRefereeTokens document(config, report_path, "portrait", paper, std::move(face));
    CardTextMaker texts_of(title_case(header.venue.text_form()));
    const PairBlock pair_block(header.description.text_form(), logo_insets(document),
                               document.row_scale);
    // A sheet holds a pair block, the spacer and a second pair block; the last sheet may hold
    // only the first pair and the spacer. Both are laid out once.
    std::vector<pdf::TablePtr> half = pair_block.tables();
    half.push_back(spacer_table(document.row_scale));
    std::vector<pdf::TablePtr> full = half;
    full.insert(full.end(), pair_block.tables().begin(), pair_block.tables().end());
    const pdf::PageTemplate full_sheet = document.page_template(full);
    const pdf::PageTemplate half_sheet = document.page_template(half);
    const CardTexts blank = texts_of.blank();

    texts_of.learn_all(tokens, made);

    // Sheets are made on every core, a few at a time, and written in order.
    const std::size_t sheets = (tokens.size() + 3) / 4;
    document.build_sheets(
        sheets,
        [&](std::size_t sheet, const pdf::LayoutContext& context) {
            const std::size_t x = 4 * sheet;
            // Views of the learnt lines, which stay until every sheet is written.
            std::vector<std::string_view> texts;
            const std::size_t pairs = x + 2 < tokens.size() ? 2 : 1;
            texts.reserve(pairs * PairBlock::kTexts);
            for (std::size_t pair = 0; pair < pairs; ++pair) {
                const std::size_t left = x + 2 * pair;
                PairBlock::add_texts(texts_of.learnt_at(left, blank),
                                     texts_of.learnt_at(left + 1, blank), texts);
            }
            return (pairs == 2 ? full_sheet : half_sheet).fill_kept(texts, context);
        },
        [&](const std::function<void(std::string_view)>& visit) {
            visit(header.description.text_form());
            texts_of.visit_in_order(tokens, visit);
        });
}

}  // namespace tebrio
