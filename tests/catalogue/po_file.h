#pragma once
// A reader of the PO files that xgettext writes and translators edit: just enough of the
// format to know which texts a catalogue translates.

#include <string>
#include <string_view>
#include <vector>

namespace tebrio::test {

struct PoEntry {
    std::string msgid;  // with its escapes resolved
    std::string msgstr;
    bool fuzzy = false;
    int line = 0;            // where its msgid starts
    std::string references;  // the "#:" lines before it (file:line, blank-separated)
};

// The entries in file order, the header entry (empty msgid) included and obsolete ("#~")
// entries left out. Throws std::runtime_error, naming the line, on text it cannot read.
std::vector<PoEntry> parse_po(std::string_view text);

std::vector<PoEntry> read_po_file(const std::string& path);

}  // namespace tebrio::test
