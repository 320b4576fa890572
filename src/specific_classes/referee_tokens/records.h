#pragma once
// The records of one generation, made once from the championship database and never
// changed. References between them are shared, not owned: the token collection's maps own
// the records.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/value.h"

namespace tebrio {

// Where a record was read, for the messages that name it: its table, its row there (from 1),
// the value that names it (event code, registerid), and all of that as the message's
// opening words.
struct RecordPlace {
    std::string table;
    std::size_t row = 0;
    std::string key;
    std::string where;
};

// Why a record cannot be printed. `message` is the whole text the user is shown, its place
// first.
struct RecordFault {
    std::string table;
    std::size_t row = 0;
    std::string key;
    std::string message;
};

struct Club {
    const Value club_id;
    const Value short_desc;
};

struct Person {
    const Value person_id;
    const std::string name;
    const std::string surname;
    const Value gender;
    const Club& club;
    const Value year_of_birth;
    // A relay team's line (club, team number, swimmers), printed in place of a swimmer's.
    const std::string team_line = {};
    // A swimmer read without a name cannot be printed; it matters only when it has a card.
    const std::optional<RecordFault> fault = std::nullopt;

    // "surname, name", both cut (20 and 12 characters) once their lengths add up to 32.
    std::string full_name() const;
};

enum class Style { free, butterfly, breaststroke, backstroke, styles };

// The date parts of a phase's startdate, read by character position.
struct EventDate {
    int day;
    int month;         // 1 to 12
    std::string year;  // characters 7 to 10, as they stand
};

// One phase of one event. The style letter and the date are read once, when the record is
// made; an event code or a date that cannot be printed leaves `fault` set, and the derived
// texts then lack that part.
class Event {
  public:
    Event(std::string gender_id, std::string event_id, Value category_id, std::int64_t phase_id,
          std::int64_t phase_order, std::int64_t order, std::string date,
          const RecordPlace& place = {});

    const std::string gender_id;
    const std::string event_id;
    const Value category_id;
    const std::int64_t phase_id;
    const std::int64_t phase_order;
    const std::int64_t order;
    const std::string date;  // DD/MM/YYYY, or empty when the phase has no date
    const std::optional<Style> style;
    const std::optional<EventDate> start;  // nothing for an empty or a faulty date
    const std::optional<RecordFault> fault;

    std::string event_desc() const;
    std::string phase_desc() const;
    std::string gender_desc() const;
    // Empty for an empty date.
    std::optional<int> day() const;
    std::string month_text() const;
    std::string year() const;

  private:
    struct ReadDate;
    static ReadDate read_date(const std::string& date);
    Event(std::string gender_id, std::string event_id, Value category_id, std::int64_t phase_id,
          std::int64_t phase_order, std::int64_t order, const std::string& date,
          const RecordPlace& place, ReadDate read);
};

struct Token {
    const Event* event;
    const Person* person;  // null only when `fault` says why
    std::int64_t unit;
    std::int64_t lane;
    // What is wrong with the result row itself (an unknown swimmer, a lane that is no
    // number); the collection owns it.
    const RecordFault* fault = nullptr;
};

// Why the card of `token` cannot be printed: its event's fault first, then its result row's,
// then its swimmer's; nothing when it can be.
const RecordFault* token_fault(const Token& token);

}  // namespace tebrio
