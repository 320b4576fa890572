#pragma once
// The translatable texts of the program's sources, as xgettext extracts them from the
// tr("...") and format_translated("...", ...) calls; the extraction a translator starts from.

#include <filesystem>
#include <vector>

#include "catalogue/po_file.h"

namespace tebrio::test {

// Every .cpp and .h file below `source_tree`, sorted.
std::vector<std::filesystem::path> program_sources(const std::filesystem::path& source_tree);

enum class Extract {
    marked,       // the texts of tr, format_translated, format_both and tr_noop
    every_string  // every string literal, marked or not
};

// Runs xgettext over `sources` and returns its entries (the header entry left out).
// Throws std::runtime_error when xgettext cannot run or reports a failure.
std::vector<PoEntry> extract_texts(const std::vector<std::filesystem::path>& sources,
                                   Extract what = Extract::marked);

}  // namespace tebrio::test
