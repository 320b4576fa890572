/*
 * Turns the text of a PO file into a list of entries in one pass over its lines. read_po_file
 * loads the whole file and hands it to parse_po, which sorts each line by its first characters and
 * gathers the current entry, with unquote resolving the quoted strings. Flags and references stand
 * before the msgid they belong to, so they wait in variables of their own until that msgid
 * arrives. A line of an unknown kind ends the reading with an exception from fail that names it.
 */
#include "catalogue/po_file.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tebrio::test {
namespace {

[[noreturn]] void fail(int line, const std::string& what) {
    throw std::runtime_error("PO line " + std::to_string(line) + ": " + what);
}

// One "..." string with C escapes, as it stands after a keyword or on its own line.
std::string unquote(std::string_view text, int line) {
    const std::size_t open = text.find('"');
    const std::size_t close = text.rfind('"');
    // A lone quote mark is found by both searches, so close == open means that the string is never
    // closed.
    if (open == std::string_view::npos || close == open) {
        fail(line, "expected a quoted string");
    }
    std::string out;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash. In "abc\" the last quote belongs to the
        // escape, so i reaches close and the string counts as unfinished.
        if (++i >= close) {
            fail(line, "an escape at the end of the string");
        }
        switch (text[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            default:
                fail(line, std::string("unknown escape \\") + text[i]);
        }
    }
    return out;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::vector<PoEntry> parse_po(std::string_view text) {
    std::vector<PoEntry> entries;
    PoEntry current;
    bool flags_fuzzy = false;
    std::string references;
    std::string* continued = nullptr;  // the field that a bare "..." line extends
    bool have_entry = false;
    int line_number = 0;

    // Stores the entry in hand, if a msgid has opened one, and clears the per-entry state.
    // flags_fuzzy and references are left alone, because by the time a msgid line calls this they
    // already hold what belongs to the entry about to start.
    const auto finish = [&] {
        if (have_entry) {
            entries.push_back(current);
        }
        current = PoEntry{};
        have_entry = false;
        continued = nullptr;
    };

    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        // With CRLF line ends the search for \n leaves a \r behind; without this cut a blank line
        // would not be empty and would be refused as unexpected text.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }

        if (line.empty() || starts_with(line, "#~")) {
            continued = nullptr;
        } else if (starts_with(line, "#,")) {
            finish();
            flags_fuzzy = line.find("fuzzy") != std::string_view::npos;
        } else if (starts_with(line, "#:")) {
            finish();
            references += (references.empty() ? "" : " ") + std::string(line.substr(3));
        } else if (line[0] == '#') {
            continued = nullptr;
        } else if (starts_with(line, "msgid ")) {
            // Closes the previous entry here too, since two entries may follow each other with no
            // comment or blank line between them.
            finish();
            have_entry = true;
            current.line = line_number;
            current.fuzzy = flags_fuzzy;
            flags_fuzzy = false;
            current.references = std::move(references);
            // A moved-from string has no guaranteed content, so clear is what makes sure the next
            // entry starts with no references.
            references.clear();
            current.msgid = unquote(line.substr(6), line_number);
            continued = &current.msgid;
        } else if (starts_with(line, "msgstr ")) {
            if (!have_entry) {
                fail(line_number, "msgstr without msgid");
            }
            current.msgstr = unquote(line.substr(7), line_number);
            continued = &current.msgstr;
        } else if (line[0] == '"') {
            if (continued == nullptr) {
                fail(line_number, "a string continues nothing");
            }
            *continued += unquote(line, line_number);
        } else if (starts_with(line, "msgctxt") || starts_with(line, "msgid_plural") ||
                   starts_with(line, "msgstr[")) {
            fail(line_number, "contexts and plural forms are not used by this program");
        } else {
            fail(line_number, "unexpected text");
        }
        if (end == text.size()) {
            break;
        }
    }
    // The last entry has no later line to close it.
    finish();
    return entries;
}

std::vector<PoEntry> read_po_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    return parse_po(text);
}

}  // namespace tebrio::test
