#include "specific_classes/database/mdb_sql_output.h"

#include <cstdint>

namespace tebrio {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool is_continuation(char c) {
    return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80;
}

char32_t decode(std::string_view character) {
    const auto lead = static_cast<std::uint8_t>(character[0]);
    if (character.size() == 1) {
        return lead;
    }
    char32_t code = lead & (0x7F >> character.size());
    for (std::size_t i = 1; i < character.size(); ++i) {
        code = (code << 6) | (static_cast<std::uint8_t>(character[i]) & 0x3F);
    }
    return code;
}

std::size_t first_character_length(std::string_view text) {
    std::size_t length = 1;
    while (length < text.size() && is_continuation(text[length])) {
        ++length;
    }
    return length;
}

std::size_t last_character_start(std::string_view text) {
    std::size_t start = text.size() - 1;
    while (start > 0 && is_continuation(text[start])) {
        --start;
    }
    return start;
}

Row cells_of(std::string_view line) {
    Row cells;
    std::size_t bar = line.find('|');
    for (;;) {
        const std::size_t next = line.find('|', bar + 1);
        if (next == std::string_view::npos) {
            break;  // the piece after the last "|" is no cell
        }
        cells.emplace_back(std::string(trim_white_space(line.substr(bar + 1, next - bar - 1))));
        bar = next;
    }
    return cells;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = first_character_length(text);
        if (!is_white_space(decode(text.substr(0, length)))) {
            break;
        }
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        const std::size_t start = last_character_start(text);
        if (!is_white_space(decode(text.substr(start)))) {
            break;
        }
        text.remove_suffix(text.size() - start);
    }
    return text;
}

MdbSqlTable parse_mdb_sql_output(std::string_view text) {
    MdbSqlTable table;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() != '|') {
            continue;
        }
        if (!table.has_header) {
            table.has_header = true;
        } else {
            table.rows.push_back(cells_of(line));
        }
    }
    return table;
}

}  // namespace tebrio
