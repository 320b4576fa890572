/*
 * Turns the raw fields of persons and events into the words a card shows, and into the faults that
 * keep a card from being printed. An event reads its date and its style letter once, while it is
 * constructed; the description, day, month and year are then made from those stored results. A
 * part that could not be read comes out empty in these texts, while the event's fault carries the
 * message for the user. Before a card is printed, its event, its result row and its person are
 * checked for a fault, in that order.
 */
#include "specific_classes/referee_tokens/records.h"

#include <fmt/format.h>

#include <string_view>

#include "platform/translate.h"
#include "platform/utf8.h"
#include "specific_classes/referee_tokens/phase_code.h"

namespace tebrio {
namespace {

// Counted in characters, without the ", " between the names. The two cuts add up to the limit, 20
// + 12 = 32.
constexpr std::size_t kNameLimit = 32;
constexpr std::size_t kSurnameCut = 20;
constexpr std::size_t kNameCut = 12;

bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// The two characters at `first` as a number, when both are digits.
std::optional<int> two_digits(std::u32string_view characters, std::size_t first) {
    // The size is tested first, so neither index can run past the end of a short text.
    if (characters.size() < first + 2 || !is_digit(characters[first]) ||
        !is_digit(characters[first + 1])) {
        return std::nullopt;
    }
    return static_cast<int>(characters[first] - U'0') * 10 +
           static_cast<int>(characters[first + 1] - U'0');
}

std::optional<Style> style_of(char letter) {
    switch (letter) {
        case 'L':
            return Style::free;
        case 'M':
            return Style::butterfly;
        case 'B':
            return Style::breaststroke;
        case 'E':
            return Style::backstroke;
        case 'S':
            return Style::styles;
        default:
            return std::nullopt;
    }
}

// Only the last byte counts: "100L" gives free. The empty code is caught first because back()
// needs at least one character.
std::optional<Style> style_of(const std::string& event_id) {
    return event_id.empty() ? std::nullopt : style_of(event_id.back());
}

std::string style_word(Style style) {
    switch (style) {
        case Style::free:
            return tr("FREE");
        case Style::butterfly:
            return tr("BUTTERFLY");
        case Style::breaststroke:
            return tr("BREASTSTROKE");
        case Style::backstroke:
            return tr("BACKSTSTROKE");
        case Style::styles:
            return tr("STYLES");
    }
    return {};
}

std::string month_name(int month) {
    switch (month) {
        case 1:
            return tr("january");
        case 2:
            return tr("february");
        case 3:
            return tr("march");
        case 4:
            return tr("april");
        case 5:
            return tr("may");
        case 6:
            return tr("june");
        case 7:
            return tr("july");
        case 8:
            return tr("august");
        case 9:
            return tr("september");
        case 10:
            return tr("october");
        case 11:
            return tr("november");
        case 12:
            return tr("december");
        default:
            return {};
    }
}

// An empty code gets a message of its own, as there is no last letter to test and nothing to
// quote.
std::optional<std::string> style_fault(const std::string& event_id) {
    if (event_id.empty()) {
        return tr("the event code is empty; it must end in one of the style letters L, M, B, E, S");
    }
    if (!style_of(event_id.back())) {
        return format_translated(
            "event code \"{}\" does not end in one of the style letters L, M, B, E, S", event_id);
    }
    return std::nullopt;
}

// Reports one fault at most: a bad style letter hides a bad date. The place's opening words go
// before the message, or nothing when `where` is empty, as it is for a default place.
std::optional<RecordFault> event_fault(const std::string& event_id,
                                       const std::optional<std::string>& date_fault,
                                       const RecordPlace& place) {
    std::optional<std::string> fault = style_fault(event_id);
    if (!fault) {
        fault = date_fault;
    }
    if (!fault) {
        return std::nullopt;
    }
    return RecordFault{place.table, place.row, place.key,
                       place.where.empty() ? *fault : fmt::format("{}: {}", place.where, *fault)};
}

}  // namespace

std::string Person::full_name() const {
    // A surname of 25 characters with a name of 10 makes 35, so the surname is cut to 20 and the
    // name stays whole. A sum of exactly 32 already takes the cut.
    if (utf8_length(surname) + utf8_length(name) < kNameLimit) {
        return fmt::format("{}, {}", surname, name);
    }
    return fmt::format("{}, {}", utf8_prefix(surname, kSurnameCut), utf8_prefix(name, kNameCut));
}

// The date is read by character, not by byte: a separator such as "·" takes two bytes but
// one place.
struct Event::ReadDate {
    std::optional<EventDate> date;
    std::optional<std::string> fault;
};

// Gives either a date or a fault, and neither for an empty text, so an event without a date can
// still be printed. "04/03/2017" gives day 4, month 3 and year "2017".
Event::ReadDate Event::read_date(const std::string& date) {
    if (date.empty()) {
        return {};
    }
    const std::u32string characters = utf8_decode(date);
    const std::optional<int> day = two_digits(characters, 0);
    if (!day) {
        return {std::nullopt,
                format_translated(
                    "startdate \"{}\" does not begin with a two-digit day (DD/MM/YYYY)", date)};
    }
    // Index 3 is the fourth character; the separator at index 2 is skipped unread, so any single
    // character will do there.
    const std::optional<int> month = two_digits(characters, 3);
    if (!month) {
        return {std::nullopt, format_translated("startdate \"{}\" has no two-digit month at "
                                                "characters 4 and 5 (DD/MM/YYYY)",
                                                date)};
    }
    // month_name has names for 1 to 12 only, so a stored date always has a month that can be
    // written out.
    if (*month < 1 || *month > 12) {
        return {
            std::nullopt,
            format_translated("startdate \"{}\" has month {:02}, outside 01 to 12", date, *month)};
    }
    // substr throws when it starts past the end, hence the test of the size. "04/03" therefore
    // gives an empty year and no fault. For "04/03/17 10:30:00" the four characters are "17 1",
    // which the cut at the space makes "17".
    std::u32string_view year = characters.size() <= 6
                                   ? std::u32string_view()
                                   : std::u32string_view(characters).substr(6, 4);
    // "04/03/17 10:30:00": the time of day after a short year is no part of it.
    year = year.substr(0, year.find(U' '));
    return {EventDate{*day, *month, utf8_encode(year)}, std::nullopt};
}

// Delegates so that the date is read once for two const members, `start` and `fault`. The private
// constructor takes `date` by reference, so read_date sees it intact whichever argument is
// evaluated first.
Event::Event(std::string gender_id, std::string event_id, Value category_id, std::int64_t phase_id,
             std::int64_t phase_order, std::int64_t order, std::string date,
             const RecordPlace& place)
    : Event(std::move(gender_id), std::move(event_id), std::move(category_id), phase_id,
            phase_order, order, date, place, read_date(date)) {}

// Members are initialised in the order they are declared, so `event_id` is ready before `style`
// and `fault` use it. They need `this->`, since the parameter of the same name has been moved from
// by then.
Event::Event(std::string gender_id, std::string event_id, Value category_id, std::int64_t phase_id,
             std::int64_t phase_order, std::int64_t order, const std::string& date,
             const RecordPlace& place, ReadDate read)
    : gender_id(std::move(gender_id)),
      event_id(std::move(event_id)),
      category_id(std::move(category_id)),
      phase_id(phase_id),
      phase_order(phase_order),
      order(order),
      date(date),
      style(style_of(this->event_id)),
      start(std::move(read.date)),
      fault(event_fault(this->event_id, read.fault, place)) {}

// Order 3 with "100L" and gender "F" starts "3.- 100m FREE FEM" before translation, then the
// category. An empty code is tested first because size() - 1 would wrap round to a huge number.
std::string Event::event_desc() const {
    const std::string distance =
        event_id.empty() ? std::string() : event_id.substr(0, event_id.size() - 1);
    return fmt::format("{}.- {}m {} {} {}", order, distance, style ? style_word(*style) : "",
                       gender_desc(), category_id.text_form());
}

std::string Event::phase_desc() const {
    if (phase_id == kFinalPhaseCode) {
        return tr("FINAL");
    }
    if (phase_id == kPreliminaryPhaseCode) {
        return tr("PRELIM");
    }
    return {};
}

// Any other gender gives an empty text, and no fault is raised for it.
std::string Event::gender_desc() const {
    if (gender_id == "F") {
        return tr("FEM");
    }
    if (gender_id == "M") {
        return tr("MAS");
    }
    if (gender_id == "X") {
        return tr("MIX");
    }
    return {};
}

std::optional<int> Event::day() const {
    return start ? std::optional<int>(start->day) : std::nullopt;
}

std::string Event::month_text() const {
    return start ? month_name(start->month) : std::string();
}

std::string Event::year() const {
    return start ? start->year : std::string();
}

// The row's fault must be tested before the person is touched: `person` may be null, but only when
// `fault` is set. The pointer returned leads into the event, the person or the row's fault, so it
// is good only while that owner lives.
const RecordFault* token_fault(const Token& token) {
    if (token.event->fault) {
        return &*token.event->fault;
    }
    if (token.fault != nullptr) {
        return token.fault;
    }
    if (token.person->fault) {
        return &*token.person->fault;
    }
    return nullptr;
}

}  // namespace tebrio
