#include "specific_classes/database/read_failure.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/path_text.h"
#include "platform/translate.h"

namespace tebrio {
namespace {

namespace fs = std::filesystem;

bool starts_with(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// What mdb-sql said that tells something. Left out: its echo of the statement ("Got no
// result for '<statement>' command", over as many lines as the statement has), and "You
// must connect to a database first", which only follows a failed opening.
std::vector<std::string> said_lines(std::string_view detail) {
    std::vector<std::string> lines;
    bool in_echo = false;
    while (!detail.empty()) {
        const auto end = detail.find('\n');
        const std::string_view line = trimmed(detail.substr(0, end));
        detail = end == std::string_view::npos ? std::string_view() : detail.substr(end + 1);
        if (in_echo) {
            in_echo = !ends_with(line, "' command");
            continue;
        }
        if (starts_with(line, "Got no result for '")) {
            in_echo = !ends_with(line, "' command");
            continue;
        }
        if (line.empty() || line == "You must connect to a database first") {
            continue;
        }
        lines.emplace_back(line);
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "; ") + line;
    }
    return text;
}

// A start list saved with nothing in it may still have a byte-order mark or a line break:
// that is an empty file to its user, not a database of some other kind. `head` is what was
// read of `rest` so far; only a short file is read to its end.
bool only_white_space(std::string_view head, std::ifstream& rest) {
    constexpr std::string_view kBlank = " \t\r\n";
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        head.remove_prefix(3);
    }
    if (head.find_first_not_of(kBlank) != std::string_view::npos) {
        return false;
    }
    std::array<char, 4096> more{};
    rest.read(more.data(), more.size());
    const std::string_view tail(more.data(), static_cast<std::size_t>(rest.gcount()));
    return rest.eof() && tail.find_first_not_of(kBlank) == std::string_view::npos;
}

// Why the file cannot be a database at all, as far as the file itself shows; nothing when
// it looks like one.
std::optional<std::string> file_fault(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) {
        return tr("there is no such file");
    }
    if (fs::is_directory(status)) {
        return tr("it is a folder, not a database file");
    }
    if (!fs::is_regular_file(status)) {
        return tr("it is not a regular file");
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int code = errno;
        return format_translated(
            "the file cannot be read ({})",
            code ? std::generic_category().message(code) : tr("it cannot be opened"));
    }
    // Jet 3 and 4 files name their engine at byte 4; ACE (Access 2007 on) files too.
    std::array<char, 19> head{};
    in.read(head.data(), head.size());
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got == 0) {
        return tr("the file is empty");
    }
    const std::string_view engine(head.data() + 4, got > 4 ? got - 4 : 0);
    if (engine != "Standard Jet DB" && engine != "Standard ACE DB") {
        if (only_white_space(std::string_view(head.data(), got), in)) {
            return tr("the file is empty: it holds nothing but blank space");
        }
        return tr("the file is not an Access database (.mdb)");
    }
    return std::nullopt;
}

// mdb-sql's words for a file whose pages, or whose list of tables, cannot be read.
bool says_damaged(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (contains(line, "beyond EOF") || contains(line, "Unable to read") ||
            contains(line, "from map doesn't match") || contains(line, "Invalid data location") ||
            contains(line, "MSysObjects") || contains(line, "not a valid")) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

std::string file_or_table_message(const std::string& dbs_path, const std::string& table,
                                  const SqlFailure& failure) {
    const auto database = [&](const std::string& reason) {
        return format_translated("Cannot read the database \"{}\": {}", dbs_path, reason);
    };
    const auto in_table = [&](const std::string& reason) {
        return format_translated("Cannot read the table {} of \"{}\": {}", table, dbs_path, reason);
    };
    if (const auto fault = file_fault(to_path(dbs_path))) {
        return database(*fault);
    }
    switch (failure.cause) {
        case SqlFailureCause::damaged:
            return database(
                format_translated("the file is damaged or cut short ({})", failure.shown_kind));
        case SqlFailureCause::time_limit:
        case SqlFailureCause::too_large:
            return database(failure.shown_kind);
        case SqlFailureCause::other:
            break;
    }
    const std::vector<std::string> lines = said_lines(failure.detail);
    if (says_damaged(lines)) {
        return database(
            format_translated("the file is damaged or cut short (mdb-sql: {})", lines.front()));
    }
    for (const std::string& line : lines) {
        if (line == table + " is not a table in this database") {
            return in_table(format_translated("the file has no table {}", table));
        }
        if (starts_with(line, "Column ") && ends_with(line, " not found")) {
            return in_table(
                format_translated("the table has no column {}",
                                  line.substr(7, line.size() - 7 - std::strlen(" not found"))));
        }
    }
    const std::string& kind = failure.shown_kind.empty() ? failure.kind : failure.shown_kind;
    if (lines.empty()) {
        return in_table(kind);
    }
    return in_table(fmt::format("{} (mdb-sql: {})", kind, joined(lines)));
}

}  // namespace

std::string read_failure_message(const std::string& dbs_path, const std::string& table,
                                 const SqlFailure& failure) {
    const std::string message = file_or_table_message(dbs_path, table, failure);
    return failure.other_road.empty() ? message : message + " (" + failure.other_road + ")";
}

}  // namespace tebrio
