/*
 * Turns a Lenex meet, plain XML or zipped, into rows laid out like those of the championship
 * database. read_lenex_file loads the bytes and unpacks them if need be, read_lenex_xml parses
 * them, and a fresh Reader walks the single MEET. The walk has a fixed order: events and heats go
 * into maps first, then surnames, and only then the starts, which are resolved against those maps.
 * A start that names an unknown event, or a number that cannot be read, ends the whole read with a
 * GenerationError, while a start without heat or lane is merely counted.
 */
#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/path_text.h"
#include "platform/translate.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/lenex/lenex_tables.h"
#include "specific_classes/lenex/lenex_text.h"
#include "specific_classes/lenex/lenex_xml.h"
#include "specific_classes/lenex/source_kind.h"
#include "specific_classes/referee_tokens/phase_code.h"

namespace tebrio {
namespace {

// One round of one event, as the rows need it.
struct EventFacts {
    Value gender;
    Value code;  // distance (with the relay's count) and style letter: "100L", "4x100S"
    std::int64_t phase = kOtherRoundPhaseCode;
    // Place of the event in the file, counted from 1 across all sessions; it is not the file's own
    // event number.
    std::int64_t phase_order = 0;
    std::int64_t number = 0;
    Value date;
    std::unordered_map<std::string, std::string> categories;  // by agegroupid
};

// One heat, found by its heatid. The eventid lets add_start refuse a start whose heat belongs to
// another event; agegroupid may be empty and stands in when the start names no age group.
struct HeatFacts {
    std::int64_t number = 0;
    std::string eventid;
    std::string agegroupid;
};

// The five style words' letters.
std::optional<char> style_letter(std::string_view stroke) {
    if (stroke == "FREE") {
        return 'L';
    }
    if (stroke == "FLY") {
        return 'M';
    }
    if (stroke == "BREAST") {
        return 'B';
    }
    if (stroke == "BACK") {
        return 'E';
    }
    if (stroke == "MEDLEY" || stroke == "IMRELAY") {
        return 'S';
    }
    return std::nullopt;
}

// A missing round counts as a final, so a meet that never names its rounds still gets a phase. An
// unknown word is not refused: it falls to kOtherRoundPhaseCode.
std::int64_t phase_of(std::string_view round) {
    if (round.empty() || round == "TIM" || round == "FIN" || round == "FHT") {
        return kFinalPhaseCode;
    }
    if (round == "PRE" || round == "SEM" || round == "QUA" || round == "SOP" || round == "SOS" ||
        round == "SOQ") {
        return kPreliminaryPhaseCode;
    }
    return kOtherRoundPhaseCode;
}

std::string gender_of(std::string_view gender) {
    if (gender == "F" || gender == "M") {
        return std::string(gender);
    }
    return "X";  // X mixed, A (or none) open to all
}

// Lenex attributes read here may say "none" either by absence or by -1; heatid, lane, lanemin and
// lanemax go through this test before they are read as numbers or looked up.
bool not_given(std::string_view value) {
    return value.empty() || value == "-1";
}

// One ENTRY under one athlete or relay is enough, because the answer switches the whole meet
// between entries and results, not club by club.
bool has_entries(const XmlElement& meet) {
    for (const XmlElement& club : meet.child("CLUBS").children("CLUB")) {
        for (const char* group : {"ATHLETES", "RELAYS"}) {
            for (const XmlElement& swimmer : club.child(group).children()) {
                if (swimmer.child("ENTRIES").child("ENTRY")) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Holds what one walk gathers, each step filling maps that later steps read. One object serves one
// read(): the maps, phase_rows_ and the registration counter are not reset, so a second meet would
// be mixed with the first.
class Reader {
  public:
    explicit Reader(std::string path) : path_(std::move(path)) {}

    LenexTables read(const XmlElement& root);

  private:
    [[noreturn]] void fail(const std::string& reason) const {
        throw GenerationError(
            format_translated("Cannot read the Lenex file \"{}\": {}", path_, reason));
    }
    [[noreturn]] void fail_at(const XmlElement& node, const std::string& problem) const {
        fail(format_translated("{} at line {}: {}", node.name(), node.line(), problem));
    }

    // An attribute that is present but empty counts as missing too.
    std::string required(const XmlElement& node, const char* attribute) const {
        const std::string_view found = node.value(attribute);
        if (found.empty()) {
            fail_at(node, format_translated("the attribute {} is missing", attribute));
        }
        return std::string(found);
    }
    // Fails on a missing attribute as well as on text that is no integer, so callers test for an
    // optional attribute first, as read_events does with relaycount.
    std::int64_t number(const XmlElement& node, const char* attribute) const {
        const std::string text = required(node, attribute);
        const std::optional<std::int64_t> value = Value(text).to_int();
        if (!value) {
            fail_at(node, format_translated("{} \"{}\" is not a number", attribute, text));
        }
        return *value;
    }

    void read_meet(const XmlElement& meet, LenexTables& tables);
    void read_events(const XmlElement& meet);
    std::string category(const XmlElement& agegroup) const;
    std::string session_date(const XmlElement& session) const;
    void read_athletes(const XmlElement& meet, LenexTables& tables);
    void add_start(const XmlElement& start, const Value& registration, LenexTables& tables);
    std::string team_line(const XmlElement& relay, const XmlElement& start,
                          const std::string& club_name) const;

    const std::string path_;
    std::unordered_map<std::string, EventFacts> events_;
    std::unordered_map<std::string, HeatFacts> heats_;
    std::unordered_map<std::string, std::string> surnames_;     // by athleteid
    // The pairs that already have a row in the phase table, so that each gets just one.
    std::set<std::pair<std::string, std::string>> phase_rows_;  // eventid, category
    bool from_results_ = false;
    // Registration ids are made up here, not taken from the file. Athletes and relay starts draw
    // from the same counter, since both become rows of register_rows and must not share an id.
    std::int64_t next_registration_ = 1;
};

// "YYYY-MM-DD" naming a day of the calendar: no 30 February, no year 0.
bool is_date(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') {
        return false;
    }
    // Accepts digits only, so a sign or a blank inside a field makes the whole date invalid. The
    // length check above keeps substr within the text.
    const auto field = [&](std::size_t from, std::size_t count) -> std::optional<unsigned> {
        unsigned value = 0;
        for (const char c : date.substr(from, count)) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        return value;
    };
    const std::optional<unsigned> year = field(0, 4), month = field(5, 2), day = field(8, 2);
    // The year needs its own test because chrono counts year 0 as valid. The day is checked
    // against its month and year: 2024-02-29 passes, 2023-02-29 does not.
    return year && month && day && *year > 0 &&
           std::chrono::year_month_day(std::chrono::year(static_cast<int>(*year)),
                                       std::chrono::month(*month), std::chrono::day(*day))
               .ok();
}

// Rearranges the date to DD/MM/YYYY, so 2024-03-05 becomes 05/03/2024. A session without a date
// gives empty text, which read_events turns into an empty Value; a malformed one ends the read.
std::string Reader::session_date(const XmlElement& session) const {
    const std::string_view date = session.value("date");
    if (date.empty()) {
        return {};
    }
    if (!is_date(date)) {
        fail_at(session, format_translated("date \"{}\" is not a date YYYY-MM-DD", date));
    }
    return std::string(date.substr(8, 2)) + "/" + std::string(date.substr(5, 2)) + "/" +
           std::string(date.substr(0, 4));
}

// The group's name wins unless it is empty or all spaces; otherwise the text is built from the
// ages, with -1 for a bound not given. Ages 11 and 12 give "11-12", 13 and 13 give "13", 15 and -1
// give "15+", -1 and 10 give "0-10", and no bounds at all give empty text.
std::string Reader::category(const XmlElement& agegroup) const {
    const std::string name(agegroup.value("name"));
    if (name.find_first_not_of(' ') != std::string::npos) {
        return name;
    }
    const std::int64_t low = agegroup.attribute("agemin") ? number(agegroup, "agemin") : -1;
    const std::int64_t high = agegroup.attribute("agemax") ? number(agegroup, "agemax") : -1;
    if (low < 0 && high < 0) {
        return {};
    }
    if (low == high) {
        return std::to_string(low);
    }
    if (high < 0) {
        return std::to_string(low) + "+";
    }
    return std::to_string(std::max<std::int64_t>(low, 0)) + "-" + std::to_string(high);
}

// Fills events_ and heats_, which add_start needs complete before the first start is read. It
// writes no rows: an event reaches the phase table only through a seeded start.
void Reader::read_events(const XmlElement& meet) {
    std::int64_t position = 0;
    for (const XmlElement& session : meet.child("SESSIONS").children("SESSION")) {
        const std::string date = session_date(session);
        for (const XmlElement& event : session.child("EVENTS").children("EVENT")) {
            const std::string id = required(event, "eventid");
            const XmlElement style = event.child("SWIMSTYLE");
            if (!style) {
                fail_at(event, tr("the element SWIMSTYLE is missing"));
            }
            const std::string stroke(style.value("stroke"));
            const std::optional<char> letter = style_letter(stroke);
            if (!letter) {
                fail_at(style,
                        format_translated(
                            "stroke \"{}\" is none of FREE, FLY, BREAST, BACK, MEDLEY", stroke));
            }
            const std::int64_t distance = number(style, "distance");
            if (distance < 1) {
                fail_at(style,
                        format_translated("distance {} is not a length in metres", distance));
            }
            const std::int64_t swimmers =
                style.attribute("relaycount") ? number(style, "relaycount") : 1;
            if (swimmers < 1) {
                fail_at(style,
                        format_translated("relaycount {} is not a number of swimmers", swimmers));
            }
            // Events are chosen by a number from 0 to 999: no choice would ever print one
            // outside, so the file is refused rather than printed without it.
            const std::int64_t event_number = number(event, "number");
            if (event_number < 0 || event_number > 999) {
                fail_at(event,
                        format_translated("number {} is outside 0 to 999, the numbers events are "
                                          "chosen by",
                                          event_number));
            }
            // Distance 50 with FREE gives "50L"; a relaycount of 4 then makes it "4x50L". A
            // relaycount of 1 adds no prefix.
            std::string code = std::to_string(distance) + *letter;
            if (swimmers > 1) {
                code = std::to_string(swimmers) + "x" + code;
            }
            EventFacts facts{gender_of(event.value("gender")),
                             code,
                             phase_of(event.value("round")),
                             ++position,
                             event_number,
                             date.empty() ? Value() : Value(date),
                             {}};
            for (const XmlElement& agegroup : event.child("AGEGROUPS").children("AGEGROUP")) {
                // A group without an agegroupid is kept under the empty key, where it still counts
                // when add_start asks whether the event has a single group.
                facts.categories[std::string(agegroup.value("agegroupid"))] = category(agegroup);
            }
            for (const XmlElement& heat : event.child("HEATS").children("HEAT")) {
                heats_[required(heat, "heatid")] =
                    HeatFacts{number(heat, "number"), id, std::string(heat.value("agegroupid"))};
            }
            // emplace leaves an existing entry alone and reports it, so a repeated eventid is
            // refused instead of replacing the event read earlier.
            if (!events_.emplace(id, std::move(facts)).second) {
                fail_at(event, format_translated("eventid {} is used by an earlier event", id));
            }
        }
    }
}

// Builds the text a relay start carries in place of a family name: club "Delfin", team number 2
// and two legs give "Delfin 2: Ruiz, Sanz". Without positions it stops after the club and number.
// The legs come from this one start, so the same relay may have another line in another event.
std::string Reader::team_line(const XmlElement& relay, const XmlElement& start,
                              const std::string& club_name) const {
    std::string line = club_name;
    if (const std::string_view team = relay.value("number"); !team.empty()) {
        line += " " + std::string(team);
    }
    std::vector<std::pair<std::int64_t, std::string>> legs;
    for (const XmlElement& position : start.child("RELAYPOSITIONS").children("RELAYPOSITION")) {
        const std::int64_t leg = number(position, "number");
        if (leg < 1) {
            continue;  // a reserve
        }
        const std::string athlete = required(position, "athleteid");
        const auto surname = surnames_.find(athlete);
        if (surname == surnames_.end()) {
            fail_at(position,
                    format_translated("athleteid {} names no athlete of the meet", athlete));
        }
        legs.emplace_back(leg, surname->second);
    }
    // Positions may stand in the file in another order than they swim; legs with the same number
    // keep the file's order.
    std::stable_sort(legs.begin(), legs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < legs.size(); ++i) {
        line += (i == 0 ? ": " : ", ") + legs[i].second;
    }
    return line;
}

// Adds one result row for a seeded start, and a phase row the first time its event and category
// meet. The event is checked before the seeding, so an unknown eventid is refused even for a start
// without a lane.
void Reader::add_start(const XmlElement& start, const Value& registration, LenexTables& tables) {
    const std::string eventid = required(start, "eventid");
    const auto event = events_.find(eventid);
    if (event == events_.end()) {
        fail_at(start, format_translated("eventid {} names no event of the meet", eventid));
    }
    const EventFacts& facts = event->second;
    const std::string heatid(start.value("heatid"));
    const std::string_view lane_text = start.value("lane");
    // Without both a heat and a lane there is no place to print, so the start adds neither a
    // result nor a phase row. The swimmer's register row has already been written by the caller.
    if (not_given(heatid) || not_given(lane_text)) {
        ++tables.unseeded;
        return;
    }
    const auto heat = heats_.find(heatid);
    if (heat == heats_.end()) {
        fail_at(start, format_translated("heatid {} names no heat of the meet", heatid));
    }
    // heats_ covers the whole meet, so finding the heatid does not yet prove that the heat belongs
    // to this event.
    if (heat->second.eventid != eventid) {
        fail_at(start, format_translated("heatid {} is a heat of event {}, not of event {}", heatid,
                                         heat->second.eventid, eventid));
    }
    const std::optional<std::int64_t> lane = Value(std::string(lane_text)).to_int();
    // Lane 0 is accepted; only negative numbers and text that is no integer are refused.
    if (!lane || *lane < 0) {
        fail_at(start, format_translated("lane \"{}\" is not a number", lane_text));
    }
    // The entry's age group, else its heat's, else the event's only one.
    std::string agegroup(start.value("agegroupid"));
    if (agegroup.empty() || agegroup == "-1") {
        agegroup = heat->second.agegroupid;
    }
    // Stays empty when neither the start nor its heat names a group and the event has none or
    // several: the choice is not guessed.
    std::string category;
    if (!agegroup.empty() && agegroup != "-1") {
        const auto found = facts.categories.find(agegroup);
        if (found == facts.categories.end()) {
            fail_at(start, format_translated("agegroupid {} names no age group of event {}",
                                             agegroup, eventid));
        }
        category = found->second;
    } else if (facts.categories.size() == 1) {
        category = facts.categories.begin()->second;
    }
    // emplace reports true only for a new pair. An event with seeded starts in two categories
    // therefore gets two phase rows, alike but for the category.
    if (phase_rows_.emplace(eventid, category).second) {
        tables.phase.push_back({facts.gender, facts.code, Value(category), Value(facts.phase),
                                Value(facts.phase_order), Value(facts.number), facts.date,
                                Value(eventid)});
    }
    // The first four columns and the closing eventid match those of the phase row, which ties the
    // two together. The heat's number stands where the database statement selects unitcode.
    tables.result.push_back({facts.gender, facts.code, Value(category), Value(facts.phase),
                             registration, Value(heat->second.number), Value(*lane),
                             Value(eventid)});
}

// Goes through the clubs twice. Surnames of the whole meet come first, because a relay leg is
// looked up by athleteid alone and may name an athlete listed in a later club.
void Reader::read_athletes(const XmlElement& meet, LenexTables& tables) {
    const XmlElement clubs = meet.child("CLUBS");
    for (const XmlElement& club : clubs.children("CLUB")) {
        for (const XmlElement& athlete : club.child("ATHLETES").children("ATHLETE")) {
            std::string surname(athlete.value("lastname"));
            if (const std::string prefix(athlete.value("nameprefix")); !prefix.empty()) {
                surname = prefix + " " + surname;
            }
            surnames_[std::string(athlete.value("athleteid"))] = surname;
        }
    }
    const char* const starts = from_results_ ? "RESULTS" : "ENTRIES";
    const char* const start = from_results_ ? "RESULT" : "ENTRY";
    for (const XmlElement& club : clubs.children("CLUB")) {
        const std::string name(club.value("name"));
        std::string code(club.value("code"));
        if (code.empty()) {
            // The clubid stands in for a missing code, since the code is what links register rows
            // to their club.
            code = club.value("clubid");
        }
        tables.clubdesc.push_back({Value(code), Value(name)});
        for (const XmlElement& athlete : club.child("ATHLETES").children("ATHLETE")) {
            const Value registration(next_registration_++);
            const std::string license(athlete.value("license"));
            const std::string birthdate(athlete.value("birthdate"));
            Value year;
            if (!birthdate.empty()) {
                // Only the year is used, so only the first four characters are checked:
                // "2009-05-17" gives "2009". An absent birthdate leaves the year empty.
                if (birthdate.size() < 4 ||
                    !std::all_of(birthdate.begin(), birthdate.begin() + 4,
                                 [](char c) { return c >= '0' && c <= '9'; })) {
                    fail_at(athlete, format_translated("birthdate \"{}\" is not a date YYYY-MM-DD",
                                                       birthdate));
                }
                year = Value(birthdate.substr(0, 4));
            }
            // An athlete gets a row even without a start. The last column is empty here and holds
            // the team line for a relay.
            tables.register_rows.push_back(
                {registration, license.empty() ? Value() : Value(license),
                 Value(surnames_[std::string(athlete.value("athleteid"))]),
                 Value(std::string(athlete.value("firstname"))),
                 Value(std::string(athlete.value("gender"))), Value(code), year, Value()});
            for (const XmlElement& entry : athlete.child(starts).children(start)) {
                add_start(entry, registration, tables);
            }
        }
        for (const XmlElement& relay : club.child("RELAYS").children("RELAY")) {
            for (const XmlElement& entry : relay.child(starts).children(start)) {
                // Each start of a relay gets an id and a register row of its own, because its
                // swimmers can differ between events: a relay entered in three events gives three
                // rows.
                const Value registration(next_registration_++);
                const std::string line = team_line(relay, entry, name);
                tables.register_rows.push_back({registration, Value(), Value(line), Value(""),
                                                Value(std::string(relay.value("gender"))),
                                                Value(code), Value(), Value(line)});
                add_start(entry, registration, tables);
            }
        }
    }
}

void Reader::read_meet(const XmlElement& meet, LenexTables& tables) {
    tables.championship.push_back(
        {Value(std::string(meet.value("name"))), Value(std::string(meet.value("city")))});
    // The pool's lanes, for the cards of empty lanes; an end not given is left to the lanes
    // that the entries use.
    const XmlElement& pool = meet.child("POOL");
    for (const auto& [attribute, end] :
         {std::pair{"lanemin", &tables.lane_min}, std::pair{"lanemax", &tables.lane_max}}) {
        // A lanemin of "0" is kept, "-1" counts as not given and "-2" is refused.
        if (!not_given(pool.value(attribute))) {
            *end = number(pool, attribute);
            if (**end < 0) {
                fail_at(pool, format_translated("{} \"{}\" is not a lane", attribute,
                                                pool.value(attribute)));
            }
        }
    }
    read_events(meet);
    // A file of results has no entries; its results say who swam in which heat and lane.
    from_results_ = !has_entries(meet);
    read_athletes(meet, tables);
}

LenexTables Reader::read(const XmlElement& root) {
    if (root.name() != "LENEX") {
        fail(format_translated("it is XML, but its root element is {}, not LENEX", root.name()));
    }
    const XmlChildren meets = root.child("MEETS").children("MEET");
    // The count is checked before the first meet is dereferenced below.
    const std::size_t count = meets.size();
    if (count == 0) {
        fail(tr("it holds no meet (no element MEET)"));
    }
    if (count > 1) {
        fail(format_translated("it holds {} meets; a file for Tebrio holds one", count));
    }
    LenexTables tables;
    read_meet(*meets.begin(), tables);
    return tables;
}

}  // namespace

LenexTables read_lenex_xml(std::string_view bytes, const std::string& path) {
    // Written as one expression, so the LenexText lives until read() has returned and outlasts the
    // walk over the parsed elements.
    return Reader(path).read(parse_lenex_xml(LenexText(bytes, path), path));
}

LenexTables read_lenex_file(const std::string& path) {
    std::ifstream file(to_path(path), std::ios::binary);
    std::string bytes;
    char piece[64 * 1024];
    // The last piece is usually short: read() then fails, yet gcount() still tells how many bytes
    // arrived. The next round gets none and ends the loop.
    while (file.read(piece, sizeof piece) || file.gcount() > 0) {
        bytes.append(piece, static_cast<std::size_t>(file.gcount()));
        // Checked after each piece, so an oversized file is given up at most one piece past the
        // limit instead of being loaded whole.
        if (bytes.size() > kMaxLenexBytes) {
            throw GenerationError(format_translated(
                "Cannot read the Lenex file \"{}\": it is larger than {} MB, more than any "
                "meet's start list",
                path, kMaxLenexBytes >> 20));
        }
    }
    // The loop also ends when reading breaks off or the file never opened; only a true end of file
    // sets eof. An empty file does reach its end and goes on to the parser.
    if (!file.eof()) {
        throw GenerationError(
            format_translated("Cannot read the Lenex file \"{}\": reading it failed", path));
    }
    // The kind is judged from the bytes, not from the file's extension. For a zipped file the
    // limit above has counted the packed size.
    if (source_kind_of(bytes) == SourceKind::lenex_zip) {
        return read_lenex_xml(lef_from_lxf(bytes, path), path);
    }
    return read_lenex_xml(bytes, path);
}

}  // namespace tebrio
