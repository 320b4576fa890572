// Prints the sample championship's cards on the Windows road: its rows, typed and with
// their nulls as the ADO back end delivers them, go through the records, sorting,
// selection and the PDF writer exactly as the batch program runs them. The test command
// compares the cards' text with what the Linux build prints from the same championship.
//
//   same_cards OUT.pdf SORT(0|1)

#include <wx/init.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/path_text.h"
#include "platform/platform_code.h"
#include "platform/program_folder.h"
#include "platform/translate.h"
#include "specific_classes/config.h"
#include "specific_classes/database/ado_reader.h"
#include "specific_classes/database/statements.h"
#include "specific_classes/referee_tokens/choices.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/rows_in_memory.h"
#include "support/sample_championship.h"

namespace {

tebrio::Value ado_value(const tebrio::fixture::Cell& cell) {
    if (const auto* number = cell.integer()) {
        return tebrio::Value(*number);
    }
    if (const auto* text = cell.text()) {
        return tebrio::Value(*text);
    }
    return tebrio::Value();  // the sample holds no date values: its start dates are texts
}

tebrio::Rows ado_rows(const std::vector<tebrio::fixture::CellRow>& table) {
    tebrio::Rows rows;
    for (const auto& cells : table) {
        tebrio::Row& row = rows.emplace_back();
        for (const auto& cell : cells) {
            row.push_back(ado_value(cell));
        }
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[2]) != "0" && std::string(argv[2]) != "1")) {
        std::fputs("usage: same_cards OUT.pdf SORT(0|1)\n", stderr);
        return 2;
    }
    wxInitializer wx_base;
    const std::string output = tebrio::to_text(std::filesystem::absolute(argv[1]));
    const std::string folder = tebrio::program_folder();
    tebrio::change_working_folder(folder);

    const auto sample = tebrio::fixture::sample_championship();
    std::map<std::string, tebrio::Rows> tables;
    tables[tebrio::statements::kChampionship] = ado_rows(sample.championship);
    tables[tebrio::statements::kClubdesc] = ado_rows(sample.clubdesc);
    tables[tebrio::statements::kRegister] = ado_rows(sample.registration);
    tables[tebrio::statements::kPhase] = ado_rows(sample.phase);
    tables[tebrio::statements::kResult] = ado_rows(sample.result);

    tebrio::Config config(folder);
    tebrio::AdoReader reader(std::make_unique<tebrio::test::RowsInMemory>(std::move(tables)));
    tebrio::install_catalogue(config.language);
    tebrio::set_settings_texts(config);
    tebrio::RefereeTokens referee_tokens(config, reader);
    try {
        referee_tokens.report(
            "sample.mdb", output,
            tebrio::Choices{.sort_order = tebrio::sort_order_from_index(argv[2][0] - '0').value()});
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "same_cards: %s\n", failure.what());
        return 1;
    }
    return 0;
}
