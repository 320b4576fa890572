// Fuzzes the Lenex reader, .lef and .lxf: whatever the bytes, it either fails with a message
// or gives rows the records can join: every result's event and registration are there.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "specific_classes/generation_error.h"
#include "specific_classes/lenex/lenex_tables.h"
#include "specific_classes/lenex/source_kind.h"

// Sorts the input by its leading kind into the zip or the plain XML path, then checks the
// resulting tables in dependency order. Registrations and phases fill two sets of text keys first,
// because the result rows are looked up in both. A broken rule aborts, which the fuzzer records as
// a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tebrio::LenexTables tables;
    try {
        // Bytes not taken for a zip all go to the XML reader, so arbitrary input reaches it too.
        tables = tebrio::source_kind_of(bytes) == tebrio::SourceKind::lenex_zip
                     ? tebrio::read_lenex_xml(tebrio::lef_from_lxf(bytes, "fuzz.lxf"), "fuzz.lxf")
                     : tebrio::read_lenex_xml(bytes, "fuzz.lef");
    } catch (const tebrio::GenerationError&) {
        // Only this exception counts as a refusal; another type would escape and end the run as a
        // crash.
        return 0;
    }
    std::set<std::string> registrations, events;
    for (const tebrio::Row& row : tables.register_rows) {
        if (row.size() != 8) {
            std::abort();
        }
        registrations.insert(row[0].text_form());
    }
    for (const tebrio::Row& row : tables.phase) {
        // The width test comes first, so the indexing after it stays in range.
        if (row.size() != 8 || !row[3].to_int() || !row[4].to_int() || !row[5].to_int()) {
            std::abort();
        }
        // Cells F, 50M, ABS, 1 and a last cell 2 give "F.50M.ABS.1#2"; the result loop must build
        // its key identically.
        events.insert(row[0].text_form() + "." + row[1].text_form() + "." + row[2].text_form() +
                      "." + row[3].text_form() + "#" + row[7].text_form());
    }
    for (const tebrio::Row& row : tables.result) {
        // Cell 3 needs no number test here: its text must match a phase key.
        if (row.size() != 8 || !row[5].to_int() || !row[6].to_int() ||
            !registrations.count(row[4].text_form()) ||
            !events.count(row[0].text_form() + "." + row[1].text_form() + "." + row[2].text_form() +
                          "." + row[3].text_form() + "#" + row[7].text_form())) {
            std::abort();
        }
    }
    return 0;
}
