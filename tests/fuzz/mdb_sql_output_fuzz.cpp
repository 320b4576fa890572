// Fuzzes the reader of mdb-sql's printed table: whatever the bytes, the UTF-8 check must
// not fail on them, and valid text must give trimmed cells without bars or line feeds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/utf8.h"
#include "specific_classes/database/mdb_sql_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!tebrio::is_valid_utf8(bytes)) {
        return 0;
    }
    const tebrio::MdbSqlTable table = tebrio::parse_mdb_sql_output(bytes);
    if (!table.has_header && !table.rows.empty()) {
        std::abort();  // rows without the header line they follow
    }
    for (const tebrio::Row& row : table.rows) {
        for (const tebrio::Value& value : row) {
            const std::string text = value.text_form();
            if (!value.is_text() || text.find('|') != std::string::npos ||
                text.find('\n') != std::string::npos || tebrio::trim_white_space(text) != text ||
                !tebrio::is_valid_utf8(text)) {
                std::abort();
            }
        }
    }
    return 0;
}
