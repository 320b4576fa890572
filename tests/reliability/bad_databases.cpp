/*
 * Supplies the cases for the batch tests: databases that cannot be printed, each with a function
 * that makes it at a given path and the texts its error message must hold. Most cases spoil a good
 * championship in memory and then write it; others cut the written file short, write plain text,
 * make a folder or make nothing. The path is known only when a test runs, so expected texts carry
 * a placeholder that expected_parts replaces. A final true marks a case where the run can leave
 * out one row and print the rest.
 */
#include "reliability/bad_databases.h"

#include <fstream>
#include <stdexcept>

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using fixture::ChampionshipDb;
using fixture::ColumnType;

// Stands for the database path in message parts; expected_parts puts the real path in its place.
constexpr std::string_view kDatabase = "{database}";

// A good championship spoilt by `spoil`, written to the path.
std::function<void(const fs::path&)> spoilt(std::function<void(ChampionshipDb&)> spoil) {
    return [spoil = std::move(spoil)](const fs::path& database) {
        // Built anew on each call, so one test's spoiling does not carry over when the same case
        // runs again.
        ChampionshipDb db = fixture::good_championship();
        spoil(db);
        db.write(database);
    };
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushing here brings out a failed write while it can still be reported; the destructor would
    // swallow it. A file that did not open fails this check too.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The first `size` bytes of a good file, as a copy cut short in transfer leaves it.
std::function<void(const fs::path&)> truncated(std::uintmax_t size) {
    return [size](const fs::path& database) {
        fixture::good_championship().write(database);
        // At or below this size resize_file would keep the file whole or lengthen it, and the case
        // would no longer test a cut file.
        if (fs::file_size(database) <= size) {
            throw std::logic_error("the good championship is too small to be cut at " +
                                   std::to_string(size));
        }
        fs::resize_file(database, size);
    };
}

}  // namespace

// Works on a copy, since the cases are shared between tests and each run has its own path.
std::vector<std::string> BadDatabase::expected_parts(const fs::path& database) const {
    std::vector<std::string> parts = message_parts;
    for (std::string& part : parts) {
        for (auto at = part.find(kDatabase); at != std::string::npos;
             at = part.find(kDatabase, at)) {
            part.replace(at, kDatabase.size(), database.string());
            // Steps past the inserted path, so a path that itself held the placeholder could not
            // loop forever. With "/t/meet.mdb" in quotes, the search goes on from 12, the closing
            // quote, instead of 1.
            at += database.string().size();
        }
    }
    return parts;
}

// Names become test name suffixes, so they must be unique and use only letters, digits and
// underscores. One test checks just the last message part, so that one must identify the fault. A
// skippable case must cost exactly one row and one card and leave four cards on one sheet, as the
// skipping test expects those counts.
const std::vector<BadDatabase>& bad_databases() {
    static const std::vector<BadDatabase> cases = {
        {"missing_table",
         spoilt([](ChampionshipDb& db) { db.schema("clubdesc").omit(); }),
         {"táboa clubdesc", "\"{database}\"", "o ficheiro non ten a táboa clubdesc"}},
        {"missing_column",
         spoilt([](ChampionshipDb& db) { db.schema("register").drop("gender"); }),
         {"táboa register", "\"{database}\"", "a táboa non ten a columna gender"}},
        {"registration_with_unknown_club",
         spoilt([](ChampionshipDb& db) {
             db.registration(4, "444", "Pazos", "Brais", "M", "ORE", 2006);
             // The faulty row is the registration, but only a result makes a card; without this
             // one no card would be lost with it.
             db.result("F", "50M", "ABS", 1, 4, 2, 6);
         }),
         {"register, fila 4", "registerid 4", "o club \"ORE\" non está en clubdesc"},
         true},
        {"result_with_unknown_registration",
         spoilt([](ChampionshipDb& db) { db.result("F", "50M", "ABS", 1, 77, 2, 6); }),
         {"result, fila 5", "a inscrición 77 non está en register"},
         true},
        {"result_with_unknown_event_code",
         spoilt([](ChampionshipDb& db) { db.result("F", "100L", "ABS", 2, 1, 1, 2); }),
         {"result, fila 5", "a proba F.100L.ABS.2 non está en phase"},
         true},
        {"lane_not_a_number",
         spoilt([](ChampionshipDb& db) {
             // A text column is needed to hold "4b". The lanes of the good results then sit in a
             // text column as well, and their cards are still expected.
             db.schema("result").set_type("lane", ColumnType::text(10));
             db.result("M", "200E", "ABS", 2, 2, 1, "4b");
         }),
         {"result, fila 5", "lane \"4b\" non é un número enteiro"},
         true},
        {"event_code_without_style_letter",
         spoilt([](ChampionshipDb& db) {
             // The code ends in X, which is none of the style letters L, M, B, E, S. The fault
             // belongs to this phase row, and the result below ties one card to it.
             db.phase("M", "100X", "ABS", 1, 1, 4, "05/03/2017");
             db.result("M", "100X", "ABS", 1, 2, 1, 2);
         }),
         {"phase, fila 4", "proba M.100X.ABS.1", "\"100X\"", "letras de estilo"},
         true},
        {"month_13",
         spoilt([](ChampionshipDb& db) {
             // Dates are read as day, month, year, so this is day 5 of month 13.
             db.phase("M", "100L", "ABS", 1, 1, 4, "05/13/2017");
             db.result("M", "100L", "ABS", 1, 2, 1, 2);
         }),
         {"phase, fila 4", "\"05/13/2017\"", "o mes 13"},
         true},
        {"family_name_holding_a_bar",
         spoilt([](ChampionshipDb& db) {
             // The bar in the name splits one value in two, so a row of 7 columns reads as 8
             // values.
             db.registration(4, "444", "Souto|Rey", "Iria", "F", "LUG", 2005);
             db.result("F", "50M", "ABS", 1, 4, 2, 6);
         }),
         {"register, fila 4", "8 valores onde se len 7", "\"|\""},
         true},
        {"empty_championship_table_with_results",
         [](const fs::path& database) {
             // Starts from an empty database instead of the good one, and fills every table the
             // cards draw on except championship. No single row is at fault, so the case is not
             // skippable.
             ChampionshipDb empty;
             empty.club("LUG", "Club Natación Lugo")
                 .registration(1, "111", "Núñez", "María José", "F", "LUG", 2008)
                 .phase("F", "100L", "ABS", 1, 1, 1, "04/03/2017")
                 .result("F", "100L", "ABS", 1, 1, 1, 4);
             empty.write(database);
         },
         {"championship", "non ten ningunha fila"}},
        {"text_file_named_mdb",
         [](const fs::path& database) {
             write_text(database, "Campionato Galego de Inverno\nLUGO\n111;Núñez;María José\n");
         },
         {"base de datos \"{database}\"", "non é unha base de datos de Access"}},
        {"empty_file",
         [](const fs::path& database) { write_text(database, ""); },
         {"base de datos \"{database}\"", "o ficheiro está baleiro"}},
        {"truncated_to_4096_bytes",
         truncated(4096),
         {"base de datos \"{database}\"", "danado ou incompleto"}},
        {"truncated_to_8192_bytes",
         truncated(8192),
         {"base de datos \"{database}\"", "danado ou incompleto"}},
        {"folder_as_database",
         [](const fs::path& database) { fs::create_directory(database); },
         {"base de datos \"{database}\"", "é un cartafol"}},
        {"no_such_file",
         [](const fs::path&) {},
         {"base de datos \"{database}\"", "non existe ese ficheiro"}},
    };
    return cases;
}

}  // namespace tebrio::test
