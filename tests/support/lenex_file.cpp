/*
 * Writes test input files and renders a championship database as a LENEX XML document.
 * lenex_from_championship first reads the phase rows into events grouped by date, then runs
 * through the results to create heats and collect entry lines per athlete, and only then prints
 * the sessions and clubs. That order matters: events list the heats, and athletes the entries,
 * that the result pass gathered. write_text_file saves a string as it is, while write_lxf packs
 * named contents into a zip archive; both throw std::runtime_error when writing fails.
 */
#include "support/lenex_file.h"

#include <fmt/format.h>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <fstream>
#include <map>
#include <stdexcept>

namespace tebrio::fixture {
namespace {

// Numbers are written in decimal; a cell with neither integer nor text becomes an empty string.
std::string text_of(const Cell& cell) {
    if (const std::int64_t* number = cell.integer()) {
        return std::to_string(*number);
    }
    if (const std::string* text = cell.text()) {
        return *text;
    }
    return {};
}

// Covers what would break a double-quoted attribute value. An apostrophe or a closing angle
// bracket is legal there and passes through.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

const char* stroke_of(char letter) {
    switch (letter) {
        case 'L':
            return "FREE";
        case 'M':
            return "FLY";
        case 'B':
            return "BREAST";
        case 'E':
            return "BACK";
        // Letters other than the four above, whatever they are, come out as medley.
        default:
            return "MEDLEY";
    }
}

// "DD/MM/YYYY" as "YYYY-MM-DD".
std::string iso_date(const std::string& date) {
    // The length check keeps substr within the string; a shorter date becomes empty. "05/03/2024"
    // turns into "2024-03-05".
    if (date.size() < 10) {
        return {};
    }
    return date.substr(6, 4) + "-" + date.substr(3, 2) + "-" + date.substr(0, 2);
}

}  // namespace

void write_text_file(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps line ends as they are in the text on every platform.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushing here brings out errors that buffered output would otherwise hide until the
    // destructor, which reports none.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void write_lxf(const std::filesystem::path& path,
               const std::vector<std::pair<std::string, std::string>>& members) {
    wxFFileOutputStream file(path.string(), "wb");
    if (!file.IsOk()) {
        throw std::runtime_error("cannot write " + path.string());
    }
    wxZipOutputStream zip(file);
    for (const auto& [name, content] : members) {
        zip.PutNextEntry(wxString::FromUTF8(name));
        zip.Write(content.data(), content.size());
    }
    // The zip must be closed first, because closing it writes the archive's directory into the
    // file.
    if (!zip.Close() || !file.Close()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string lenex_from_championship(const ChampionshipDb& db, const std::string& pool) {
    std::string name, city;
    // With several rows the last one wins; with none, name and city stay empty.
    for (const CellRow& row : db.schema("championship").rows()) {
        name = text_of(row[0]);
        city = text_of(row[1]);
    }
    // Events: one per phase row, grouped into sessions by date in the order they come.
    struct EventOut {
        std::string id;
        // Points to the database's row instead of copying it, so the rows must stay in place until
        // the events are printed.
        const CellRow* row;
        // Sorted by unit, so heats print in unit order even though their ids follow the order in
        // which results mention them.
        std::map<std::int64_t, std::string> heats;  // unit → heatid
    };
    // Keeps dates in order of first appearance; the map's own order would compare them as text,
    // day first.
    std::vector<std::string> dates;
    std::map<std::string, std::vector<EventOut>> by_date;
    std::map<std::string, std::pair<std::string, std::size_t>> by_code;  // code → date, index
    int next_event = 1;
    for (const CellRow& row : db.schema("phase").rows()) {
        const std::string date = text_of(row[6]);
        if (!by_date.count(date)) {
            dates.push_back(date);
        }
        auto& events = by_date[date];
        const std::string code = fmt::format("{}.{}.{}.{}", text_of(row[0]), text_of(row[1]),
                                             text_of(row[2]), text_of(row[3]));
        // Stores a position, not a pointer, since the vector may move its events as it grows. If
        // two phase rows share a code, both events are printed but results go to the later one.
        by_code[code] = {date, events.size()};
        events.push_back({std::to_string(next_event++), &row, {}});
    }
    // Entries per athlete, heats per event.
    std::map<std::string, std::vector<std::string>> entries;  // registerid → ENTRY lines
    int next_heat = 1;
    for (const CellRow& row : db.schema("result").rows()) {
        const std::string code = fmt::format("{}.{}.{}.{}", text_of(row[0]), text_of(row[1]),
                                             text_of(row[2]), text_of(row[3]));
        // A result whose four key columns match no phase row makes at() throw std::out_of_range.
        const auto& [date, index] = by_code.at(code);
        EventOut& event = by_date[date][index];
        const std::int64_t unit = *row[5].integer();
        auto heat = event.heats.find(unit);
        // The first result seen for a unit creates its heat. Heat ids run on across events, so two
        // events never share one.
        if (heat == event.heats.end()) {
            heat = event.heats.emplace(unit, std::to_string(next_heat++)).first;
        }
        // Lines are kept by athlete because LENEX nests entries under the athlete, while the
        // results come in table order.
        entries[text_of(row[4])].push_back(
            fmt::format(R"(<ENTRY eventid="{}" heatid="{}" lane="{}" agegroupid="1"/>)", event.id,
                        heat->second, text_of(row[6])));
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\">\n";
    out +=
        "<CONSTRUCTOR name=\"Tebrio tests\" registration=\"tests\" version=\"1\">"
        "<CONTACT email=\"tests@example.org\"/></CONSTRUCTOR>\n";
    // Name and city are escaped, but pool goes in unchanged and must already be well-formed XML.
    out += fmt::format("<MEETS><MEET name=\"{}\" city=\"{}\" nation=\"ESP\">\n{}<SESSIONS>\n",
                       escaped(name), escaped(city), pool.empty() ? "" : pool + "\n");
    int session = 1;
    for (const std::string& date : dates) {
        out +=
            fmt::format("<SESSION number=\"{}\" date=\"{}\"><EVENTS>\n", session++, iso_date(date));
        for (const EventOut& event : by_date[date]) {
            const CellRow& row = *event.row;
            const std::string code = text_of(row[1]);
            // The style code carries distance and stroke together: "100L" gives distance 100 and
            // stroke FREE. A phase value of "1" marks a final, and other values become PRE.
            out += fmt::format(
                "<EVENT eventid=\"{}\" number=\"{}\" gender=\"{}\" round=\"{}\">"
                "<SWIMSTYLE distance=\"{}\" relaycount=\"1\" stroke=\"{}\"/>"
                "<AGEGROUPS><AGEGROUP agegroupid=\"1\" agemin=\"-1\" agemax=\"-1\" name=\"{}\"/>"
                "</AGEGROUPS><HEATS>",
                event.id, text_of(row[5]), text_of(row[0]), text_of(row[3]) == "1" ? "FIN" : "PRE",
                code.substr(0, code.size() - 1), stroke_of(code.back()), escaped(text_of(row[2])));
            for (const auto& [unit, heatid] : event.heats) {
                out += fmt::format("<HEAT heatid=\"{}\" number=\"{}\"/>", heatid, unit);
            }
            out += "</HEATS></EVENT>\n";
        }
        out += "</EVENTS></SESSION>\n";
    }
    out += "</SESSIONS>\n<CLUBS>\n";
    for (const CellRow& club : db.schema("clubdesc").rows()) {
        out += fmt::format("<CLUB code=\"{}\" name=\"{}\"><ATHLETES>\n", escaped(text_of(club[0])),
                           escaped(text_of(club[1])));
        for (const CellRow& swimmer : db.schema("register").rows()) {
            // Swimmers are matched to clubs by code, so one whose code is in no club row is left
            // out together with the entries.
            if (text_of(swimmer[5]) != text_of(club[0])) {
                continue;
            }
            const std::string id = text_of(swimmer[0]);
            // The database column supplies only the first part of the birth date; the day is fixed
            // at 1 January, so "2008" gives 2008-01-01.
            out += fmt::format(
                "<ATHLETE athleteid=\"{}\" license=\"{}\" lastname=\"{}\" firstname=\"{}\" "
                "gender=\"{}\" birthdate=\"{}-01-01\"><ENTRIES>",
                id, escaped(text_of(swimmer[1])), escaped(text_of(swimmer[2])),
                escaped(text_of(swimmer[3])), text_of(swimmer[4]), text_of(swimmer[6]));
            // A swimmer without results gets an empty list here and is still written, with an
            // empty ENTRIES element.
            for (const std::string& entry : entries[id]) {
                out += entry;
            }
            out += "</ENTRIES></ATHLETE>\n";
        }
        out += "</ATHLETES></CLUB>\n";
    }
    out += "</CLUBS>\n</MEET></MEETS>\n</LENEX>\n";
    return out;
}

}  // namespace tebrio::fixture
