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
#include <memory>
#include <string>

#include "platform/path_text.h"
#include "platform/platform_code.h"
#include "platform/program_folder.h"
#include "platform/translate.h"
#include "specific_classes/config.h"
#include "specific_classes/database/ado_reader.h"
#include "specific_classes/referee_tokens/choices.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/championship_rows.h"
#include "support/rows_in_memory.h"
#include "support/sample_championship.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[2]) != "0" && std::string(argv[2]) != "1")) {
        std::fputs("usage: same_cards OUT.pdf SORT(0|1)\n", stderr);
        return 2;
    }
    wxInitializer wx_base;
    const std::string output = tebrio::to_text(std::filesystem::absolute(argv[1]));
    const std::string folder = tebrio::program_folder();
    tebrio::change_working_folder(folder);

    tebrio::Config config(folder);
    tebrio::AdoReader reader(std::make_unique<tebrio::test::RowsInMemory>(
        tebrio::fixture::ado_tables(tebrio::fixture::sample_championship())));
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
