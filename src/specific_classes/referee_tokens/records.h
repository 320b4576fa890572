#pragma once
// The records of one generation, made once from the championship database and never
// changed. References between them are shared, not owned: the token collection's maps own
// the records.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/value.h"

namespace tebrio {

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

    // "surname, name", both cut (20 and 12 characters) once their lengths add up to 32.
    std::string full_name() const;
};

struct Event {
    const std::string gender_id;
    const std::string event_id;
    const Value category_id;
    const std::int64_t phase_id;
    const std::int64_t phase_order;
    const std::int64_t order;
    const std::string date;  // DD/MM/YYYY, or empty when the phase has no date

    // Throws std::domain_error when the event code does not end in a style letter.
    std::string event_desc() const;
    std::string phase_desc() const;
    std::string gender_desc() const;
    // The date parts are empty for an empty date. They throw std::domain_error when the day
    // or the month is not two digits, or the month lies outside 1 to 12.
    std::optional<int> day() const;
    std::string month_text() const;
    std::string year() const;
};

struct Token {
    const Event* event;
    const Person* person;
    std::int64_t unit;
    std::int64_t lane;
};

// Why an event cannot be printed (its code or its date), or nothing when it can.
std::optional<std::string> event_fault(const Event& event);

}  // namespace tebrio
