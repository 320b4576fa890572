#pragma once
// A whole Jet 4 file: the header page, the catalogue (MSysObjects) and the user tables.

#include <span>
#include <string>
#include <vector>

#include "support/cell.h"
#include "support/jet4_bytes.h"
#include "support/jet4_table.h"

namespace tebrio::fixture::jet4 {

struct TableInput {
    std::string name;
    std::vector<ColumnDef> columns;
    // Each cell already suits its column: an integer in range for the whole-number types, a
    // storable date for DATETIME, UTF-8 text for TEXT and MEMO, NULL for OLE.
    std::span<const CellRow> rows;
};

Bytes build_file(std::span<const TableInput> tables, bool compress_text);

}  // namespace tebrio::fixture::jet4
