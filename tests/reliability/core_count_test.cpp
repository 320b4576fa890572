// Sheets are made on as many cores as the process may use, and the file must not show it:
// the same championship printed on one core and on all of them gives the same bytes. Its
// accented names bring new characters on the first sheets, which are made at the same time:
// their codes must be handed out in the order of the sheets, whichever thread gets there
// first; and the swimmers' lines, made on several threads, must be the ones made on one.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <string>

#include "reliability/batch_support.h"
#include "support/generated_championship.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;

TEST(CoreCount, OneCoreAndEveryCoreWriteTheSameBytes) {
    TempFolder folder;
    const fs::path database = folder / "meet.mdb";
    // Swimmers enough that their card lines are made on several threads too.
    fixture::generated_championship({.results = 3000, .swimmers = 1500, .events = 20, .clubs = 12})
        .write(database);
    for (const char* sort : {"0", "1"}) {
        std::string alone;
        for (const bool one_core : {true, false}) {
            const fs::path pdf = folder / fmt::format("cards-{}-{}.pdf", sort, one_core);
            // With the creation date fixed, the file is a function of the data alone.
            const std::string script = std::string("export SOURCE_DATE_EPOCH=1500000000; ") +
                                       (one_core ? "exec taskset -c 0 \"$@\"" : "exec \"$@\"");
            const CommandResult run =
                run_batch({database.string(), pdf.string(), "--sort", sort}, script);
            ASSERT_EQ(run.exit_status, 0) << run.err;
            const std::string bytes = file_bytes(pdf);
            if (one_core) {
                alone = bytes;
            } else {
                EXPECT_TRUE(bytes == alone) << "sort " << sort << ": the files differ";
            }
        }
    }
}

}  // namespace
}  // namespace tebrio::test
