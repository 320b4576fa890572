// What --skip-bad-rows tells, through the real tebrio-batch and mdb-sql: each row left out
// named for what is wrong with it, only rows that take a card of the chosen selection, the
// cards they take counted, and status 3 only when a card was left out. The PDF holds exactly
// the cards that can be printed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "reliability/batch_support.h"
#include "support/championship_db.h"
#include "support/pdf_words.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using fixture::ChampionshipDb;
using ::testing::HasSubstr;
using ::testing::Not;

const fixture::Event kEvent1;  // women's 100 m freestyle
const fixture::Event kEvent2{.eventcode = "200E", .sessionorder = 2};

// Event 1 has two cards (Núñez, Otero), event 2 one (Núñez).
ChampionshipDb two_events() {
    ChampionshipDb db;
    db.championship("Trofeo de Lugo", "LUGO")
        .club("LUG", "Club Natación Lugo")
        .club("ABC", "Club Abanca")
        .registration(1, "111", "Núñez", "Iria", "F", "LUG", 2008)
        .registration(2, "222", "Otero", "Ana", "F", "LUG", 2009)
        .event(kEvent1)
        .event(kEvent2)
        .swim(kEvent1, 1, 1, 4)
        .swim(kEvent1, 2, 1, 5)
        .swim(kEvent2, 1, 1, 3);
    return db;
}

// A club code in another case than its clubdesc row; the swimmer swims in event 1.
void club_in_another_case(ChampionshipDb& db) {
    db.registration(101, "333", "Pazos", "Uxía", "F", "abc", 2007).swim(kEvent1, 101, 2, 3);
}

// A club that clubdesc lacks; its swimmer swims only in event 2.
void missing_club_in_event_2(ChampionshipDb& db) {
    db.registration(7, "777", "Souto", "Brais", "F", "ZZZ", 2006).swim(kEvent2, 7, 1, 5);
}

// An event code with no style letter, with two swimmers, as event 3.
void event_without_style_letter(ChampionshipDb& db) {
    const fixture::Event event3{.eventcode = "100X", .sessionorder = 3, .startdate = "05/03/2017"};
    db.event(event3).swim(event3, 1, 1, 2).swim(event3, 2, 1, 6);
}

void unknown_registration_in_event_2(ChampionshipDb& db) {
    db.swim(kEvent2, 88, 2, 1);
}

// A result whose event is not in phase: it cannot be told which event number it has.
void result_of_no_event(ChampionshipDb& db) {
    db.result("M", "400L", "ABS", 1, 2, 1, 1);
}

struct Case {
    const char* name;
    std::vector<std::function<void(ChampionshipDb&)>> spoil;
    std::vector<std::string> options;
    // The rows named on standard error, in order, each after "tebrio-batch: deixada fóra: ".
    std::vector<std::string> left_out;
    std::string summary;  // the line that counts them; empty when nothing was left out
    std::string written;  // standard output
    int status;
    std::vector<std::string> printed;      // family names on the cards
    std::vector<std::string> not_printed;  // family names that must not be
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const std::string kPrefix = "tebrio-batch: deixada fóra: ";

const Case kCases[] = {
    {"club_in_another_case_names_the_club",
     {club_in_another_case},
     {},
     {"register, fila 3 (registerid 101): o club \"abc\" non está en clubdesc"},
     "Deixouse fóra 1 fila que non se pode imprimir, e con ela 1 ficha.",
     "Escribíronse 3 fichas en 1 folla.\n",
     3,
     {"Núñez", "Otero"},
     {"Pazos"}},
    {"fault_outside_the_selection_is_no_loss",
     {missing_club_in_event_2},
     {"--from", "1", "--to", "1"},
     {},
     "",
     "Escribíronse 2 fichas en 1 folla.\n",
     0,
     {"Núñez", "Otero"},
     {"Souto"}},
    {"the_same_fault_selected_is_left_out",
     {missing_club_in_event_2},
     {},
     {"register, fila 3 (registerid 7): o club \"ZZZ\" non está en clubdesc"},
     "Deixouse fóra 1 fila que non se pode imprimir, e con ela 1 ficha.",
     "Escribíronse 3 fichas en 1 folla.\n",
     3,
     {"Núñez", "Otero"},
     {"Souto"}},
    {"one_phase_row_takes_two_cards",
     {event_without_style_letter},
     {},
     {"phase, fila 3 (proba F.100X.ABS.1): o código de proba \"100X\" non remata nunha das "
      "letras de estilo L, M, B, E, S"},
     "Deixouse fóra 1 fila que non se pode imprimir, e con ela 2 fichas.",
     "Escribíronse 3 fichas en 1 folla.\n",
     3,
     {"Núñez", "Otero"},
     {}},
    {"faulty_event_outside_the_selection_is_no_loss",
     {event_without_style_letter},
     {"--to", "2"},
     {},
     "",
     "Escribíronse 3 fichas en 1 folla.\n",
     0,
     {"Núñez", "Otero"},
     {}},
    {"two_rows_and_their_three_cards",
     {event_without_style_letter, unknown_registration_in_event_2},
     {"--sort", "1"},
     {"result, fila 6: a inscrición 88 non está en register",
      "phase, fila 3 (proba F.100X.ABS.1): o código de proba \"100X\" non remata nunha das "
      "letras de estilo L, M, B, E, S"},
     "Deixáronse fóra 2 filas que non se poden imprimir, e con elas 3 fichas.",
     "Escribíronse 3 fichas en 1 folla.\n",
     3,
     {"Núñez", "Otero"},
     {}},
    {"result_of_no_event_counts_in_every_selection",
     {result_of_no_event},
     {"--from", "1", "--to", "1"},
     {"result, fila 4: a proba M.400L.ABS.1 non está en phase"},
     "Deixouse fóra 1 fila que non se pode imprimir, e con ela 1 ficha.",
     "Escribíronse 2 fichas en 1 folla.\n",
     3,
     {"Núñez", "Otero"},
     {}},
};

class SkipReport : public testing::TestWithParam<Case> {};

TEST_P(SkipReport, NamesTheRowsThatTakeCardsAndCountsTheCards) {
    const Case& c = GetParam();
    TempFolder folder;
    ChampionshipDb db = two_events();
    for (const auto& spoil : c.spoil) {
        spoil(db);
    }
    const fs::path database = folder / "meet.mdb";
    const fs::path output = folder / "cards.pdf";
    db.write(database);
    std::vector<std::string> arguments = {database.string(), output.string(), "--skip-bad-rows"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());

    const CommandResult run = run_batch(arguments);
    EXPECT_EQ(run.exit_status, c.status) << run.err;
    std::string expected_err;
    for (const std::string& row : c.left_out) {
        expected_err += kPrefix + row + "\n";
    }
    if (!c.summary.empty()) {
        expected_err += c.summary + "\n";
    }
    EXPECT_EQ(run.err, expected_err);
    EXPECT_EQ(run.out, c.written);

    const PdfContent pdf = read_pdf_words(output);
    std::string text;
    for (const PdfWord& word : pdf.words) {
        text += word.text + " ";
    }
    for (const std::string& name : c.printed) {
        EXPECT_THAT(text, HasSubstr(name + ","));
    }
    for (const std::string& name : c.not_printed) {
        EXPECT_THAT(text, Not(HasSubstr(name)));
    }
}

INSTANTIATE_TEST_SUITE_P(Batch, SkipReport, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace tebrio::test
