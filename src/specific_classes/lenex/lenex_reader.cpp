#include <pugixml.hpp>

#include <algorithm>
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
#include "specific_classes/lenex/source_kind.h"
#include "specific_classes/referee_tokens/phase_code.h"

namespace tebrio {
namespace {

using pugi::xml_node;

// One round of one event, as the rows need it.
struct EventFacts {
    Value gender;
    Value code;  // distance (with the relay's count) and style letter: "100L", "4x100S"
    std::int64_t phase = kOtherRoundPhaseCode;
    std::int64_t phase_order = 0;
    std::int64_t number = 0;
    Value date;
    std::unordered_map<std::string, std::string> categories;  // by agegroupid
};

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

bool not_given(const pugi::xml_attribute& attribute) {
    const std::string_view value = attribute.value();
    return !attribute || value.empty() || value == "-1";
}

bool has_entries(const xml_node& meet) {
    for (const xml_node& club : meet.child("CLUBS").children("CLUB")) {
        for (const char* group : {"ATHLETES", "RELAYS"}) {
            for (const xml_node& swimmer : club.child(group).children()) {
                if (swimmer.child("ENTRIES").child("ENTRY")) {
                    return true;
                }
            }
        }
    }
    return false;
}

class Reader {
  public:
    Reader(const LenexText& text, std::string path) : text_(text), path_(std::move(path)) {}

    LenexTables read(const pugi::xml_document& document);

  private:
    [[noreturn]] void fail(const std::string& reason) const {
        throw GenerationError(
            format_translated("Cannot read the Lenex file \"{}\": {}", path_, reason));
    }
    [[noreturn]] void fail_at(const xml_node& node, const std::string& problem) const {
        fail(format_translated("{} at line {}: {}", node.name(), text_.line_at(node.offset_debug()),
                               problem));
    }

    std::string required(const xml_node& node, const char* attribute) const {
        const pugi::xml_attribute found = node.attribute(attribute);
        if (!found || std::string_view(found.value()).empty()) {
            fail_at(node, format_translated("the attribute {} is missing", attribute));
        }
        return found.value();
    }
    std::int64_t number(const xml_node& node, const char* attribute) const {
        const std::string text = required(node, attribute);
        const std::optional<std::int64_t> value = Value(text).to_int();
        if (!value) {
            fail_at(node, format_translated("{} \"{}\" is not a number", attribute, text));
        }
        return *value;
    }

    void read_meet(const xml_node& meet, LenexTables& tables);
    void read_events(const xml_node& meet);
    std::string category(const xml_node& agegroup) const;
    std::string session_date(const xml_node& session) const;
    void read_athletes(const xml_node& meet, LenexTables& tables);
    void add_start(const xml_node& start, const Value& registration, LenexTables& tables);
    std::string team_line(const xml_node& relay, const xml_node& start,
                          const std::string& club_name) const;

    const LenexText& text_;
    const std::string path_;
    std::unordered_map<std::string, EventFacts> events_;
    std::unordered_map<std::string, HeatFacts> heats_;
    std::unordered_map<std::string, std::string> surnames_;     // by athleteid
    std::set<std::pair<std::string, std::string>> phase_rows_;  // eventid, category
    bool from_results_ = false;
    std::int64_t next_registration_ = 1;
};

std::string Reader::session_date(const xml_node& session) const {
    const std::string_view date = session.attribute("date").value();
    if (date.empty()) {
        return {};
    }
    const auto digits = [&](std::size_t from, std::size_t count) {
        return std::all_of(date.begin() + static_cast<std::ptrdiff_t>(from),
                           date.begin() + static_cast<std::ptrdiff_t>(from + count),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !digits(0, 4) || !digits(5, 2) ||
        !digits(8, 2) || date.substr(5, 2) < "01" || date.substr(5, 2) > "12" ||
        date.substr(8, 2) < "01" || date.substr(8, 2) > "31") {
        fail_at(session, format_translated("date \"{}\" is not a date YYYY-MM-DD", date));
    }
    return std::string(date.substr(8, 2)) + "/" + std::string(date.substr(5, 2)) + "/" +
           std::string(date.substr(0, 4));
}

std::string Reader::category(const xml_node& agegroup) const {
    const std::string name = agegroup.attribute("name").value();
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

void Reader::read_events(const xml_node& meet) {
    std::int64_t position = 0;
    for (const xml_node& session : meet.child("SESSIONS").children("SESSION")) {
        const std::string date = session_date(session);
        for (const xml_node& event : session.child("EVENTS").children("EVENT")) {
            const std::string id = required(event, "eventid");
            const xml_node style = event.child("SWIMSTYLE");
            if (!style) {
                fail_at(event, tr("the element SWIMSTYLE is missing"));
            }
            const std::string stroke = style.attribute("stroke").value();
            const std::optional<char> letter = style_letter(stroke);
            if (!letter) {
                fail_at(style,
                        format_translated(
                            "stroke \"{}\" is none of FREE, FLY, BREAST, BACK, MEDLEY", stroke));
            }
            const std::int64_t distance = number(style, "distance");
            const std::int64_t swimmers =
                style.attribute("relaycount") ? number(style, "relaycount") : 1;
            std::string code = std::to_string(distance) + *letter;
            if (swimmers > 1) {
                code = std::to_string(swimmers) + "x" + code;
            }
            EventFacts facts{gender_of(event.attribute("gender").value()),
                             code,
                             phase_of(event.attribute("round").value()),
                             ++position,
                             number(event, "number"),
                             date.empty() ? Value() : Value(date),
                             {}};
            for (const xml_node& agegroup : event.child("AGEGROUPS").children("AGEGROUP")) {
                facts.categories[agegroup.attribute("agegroupid").value()] = category(agegroup);
            }
            for (const xml_node& heat : event.child("HEATS").children("HEAT")) {
                heats_[required(heat, "heatid")] =
                    HeatFacts{number(heat, "number"), id, heat.attribute("agegroupid").value()};
            }
            if (!events_.emplace(id, std::move(facts)).second) {
                fail_at(event, format_translated("eventid {} is used by an earlier event", id));
            }
        }
    }
}

std::string Reader::team_line(const xml_node& relay, const xml_node& start,
                              const std::string& club_name) const {
    std::string line = club_name;
    if (const std::string_view team = relay.attribute("number").value(); !team.empty()) {
        line += " " + std::string(team);
    }
    std::vector<std::pair<std::int64_t, std::string>> legs;
    for (const xml_node& position : start.child("RELAYPOSITIONS").children("RELAYPOSITION")) {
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
    std::stable_sort(legs.begin(), legs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < legs.size(); ++i) {
        line += (i == 0 ? ": " : ", ") + legs[i].second;
    }
    return line;
}

void Reader::add_start(const xml_node& start, const Value& registration, LenexTables& tables) {
    const std::string eventid = required(start, "eventid");
    const auto event = events_.find(eventid);
    if (event == events_.end()) {
        fail_at(start, format_translated("eventid {} names no event of the meet", eventid));
    }
    const EventFacts& facts = event->second;
    const pugi::xml_attribute heatid = start.attribute("heatid");
    const pugi::xml_attribute lane_text = start.attribute("lane");
    if (not_given(heatid) || not_given(lane_text)) {
        ++tables.unseeded;
        return;
    }
    const auto heat = heats_.find(heatid.value());
    if (heat == heats_.end()) {
        fail_at(start, format_translated("heatid {} names no heat of the meet", heatid.value()));
    }
    if (heat->second.eventid != eventid) {
        fail_at(start, format_translated("heatid {} is a heat of event {}, not of event {}",
                                         heatid.value(), heat->second.eventid, eventid));
    }
    const std::optional<std::int64_t> lane = Value(lane_text.value()).to_int();
    if (!lane || *lane < 0) {
        fail_at(start, format_translated("lane \"{}\" is not a number", lane_text.value()));
    }
    // The entry's age group, else its heat's, else the event's only one.
    std::string agegroup = start.attribute("agegroupid").value();
    if (agegroup.empty() || agegroup == "-1") {
        agegroup = heat->second.agegroupid;
    }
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
    if (phase_rows_.emplace(eventid, category).second) {
        tables.phase.push_back({facts.gender, facts.code, Value(category), Value(facts.phase),
                                Value(facts.phase_order), Value(facts.number), facts.date,
                                Value(eventid)});
    }
    tables.result.push_back({facts.gender, facts.code, Value(category), Value(facts.phase),
                             registration, Value(heat->second.number), Value(*lane),
                             Value(eventid)});
}

void Reader::read_athletes(const xml_node& meet, LenexTables& tables) {
    const xml_node clubs = meet.child("CLUBS");
    for (const xml_node& club : clubs.children("CLUB")) {
        for (const xml_node& athlete : club.child("ATHLETES").children("ATHLETE")) {
            std::string surname = athlete.attribute("lastname").value();
            if (const std::string prefix = athlete.attribute("nameprefix").value();
                !prefix.empty()) {
                surname = prefix + " " + surname;
            }
            surnames_[athlete.attribute("athleteid").value()] = surname;
        }
    }
    const char* const starts = from_results_ ? "RESULTS" : "ENTRIES";
    const char* const start = from_results_ ? "RESULT" : "ENTRY";
    for (const xml_node& club : clubs.children("CLUB")) {
        const std::string name = club.attribute("name").value();
        std::string code = club.attribute("code").value();
        if (code.empty()) {
            code = club.attribute("clubid").value();
        }
        tables.clubdesc.push_back({Value(code), Value(name)});
        for (const xml_node& athlete : club.child("ATHLETES").children("ATHLETE")) {
            const Value registration(next_registration_++);
            const std::string license = athlete.attribute("license").value();
            const std::string birthdate = athlete.attribute("birthdate").value();
            Value year;
            if (!birthdate.empty()) {
                if (birthdate.size() < 4 ||
                    !std::all_of(birthdate.begin(), birthdate.begin() + 4,
                                 [](char c) { return c >= '0' && c <= '9'; })) {
                    fail_at(athlete, format_translated("birthdate \"{}\" is not a date YYYY-MM-DD",
                                                       birthdate));
                }
                year = Value(birthdate.substr(0, 4));
            }
            tables.register_rows.push_back(
                {registration, license.empty() ? Value() : Value(license),
                 Value(surnames_[athlete.attribute("athleteid").value()]),
                 Value(std::string(athlete.attribute("firstname").value())),
                 Value(std::string(athlete.attribute("gender").value())), Value(code), year,
                 Value()});
            for (const xml_node& entry : athlete.child(starts).children(start)) {
                add_start(entry, registration, tables);
            }
        }
        for (const xml_node& relay : club.child("RELAYS").children("RELAY")) {
            for (const xml_node& entry : relay.child(starts).children(start)) {
                const Value registration(next_registration_++);
                const std::string line = team_line(relay, entry, name);
                tables.register_rows.push_back(
                    {registration, Value(), Value(line), Value(""),
                     Value(std::string(relay.attribute("gender").value())), Value(code), Value(),
                     Value(line)});
                add_start(entry, registration, tables);
            }
        }
    }
}

void Reader::read_meet(const xml_node& meet, LenexTables& tables) {
    tables.championship.push_back({Value(std::string(meet.attribute("name").value())),
                                   Value(std::string(meet.attribute("city").value()))});
    read_events(meet);
    // A file of results has no entries; its results say who swam in which heat and lane.
    from_results_ = !has_entries(meet);
    read_athletes(meet, tables);
}

LenexTables Reader::read(const pugi::xml_document& document) {
    for (const xml_node& node : document.children()) {
        if (node.type() == pugi::node_doctype) {
            fail(format_translated(
                "it declares a document type at line {}; Lenex files have none, and no "
                "declarations or entities of a document type are read",
                text_.line_at(node.offset_debug())));
        }
    }
    const xml_node root = document.document_element();
    if (std::string_view(root.name()) != "LENEX") {
        fail(format_translated("it is XML, but its root element is {}, not LENEX", root.name()));
    }
    const auto meets = root.child("MEETS").children("MEET");
    const auto count = std::distance(meets.begin(), meets.end());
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
    const LenexText text(bytes, path);
    pugi::xml_document document;
    // Only the five predefined entities and character references are replaced; a document
    // type is parsed so that it can be refused, never read.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.utf8().data(), text.utf8().size(),
                             pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!parsed) {
        throw GenerationError(format_translated(
            "Cannot read the Lenex file \"{}\": it is not well-formed XML (line {})", path,
            text.line_at(parsed.offset)));
    }
    return Reader(text, path).read(document);
}

LenexTables read_lenex_file(const std::string& path) {
    std::ifstream file(to_path(path), std::ios::binary);
    std::string bytes;
    char piece[64 * 1024];
    while (file.read(piece, sizeof piece) || file.gcount() > 0) {
        bytes.append(piece, static_cast<std::size_t>(file.gcount()));
        if (bytes.size() > kMaxLenexBytes) {
            throw GenerationError(format_translated(
                "Cannot read the Lenex file \"{}\": it is larger than {} MB, more than any "
                "meet's start list",
                path, kMaxLenexBytes >> 20));
        }
    }
    if (!file.eof()) {
        throw GenerationError(
            format_translated("Cannot read the Lenex file \"{}\": reading it failed", path));
    }
    if (source_kind_of(bytes) == SourceKind::lenex_zip) {
        return read_lenex_xml(lef_from_lxf(bytes, path), path);
    }
    return read_lenex_xml(bytes, path);
}

}  // namespace tebrio
