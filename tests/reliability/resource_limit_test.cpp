// The batch command when the system cannot give it the memory or the threads it asks for:
// under address-space limits from far too small to ample, it either writes the whole PDF
// or ends with status 1 and a message saying what was missing, the earlier PDF byte for
// byte as it was and nothing of its own left behind; never an abort.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "reliability/batch_support.h"
#include "support/generated_championship.h"
#include "support/pdf_words.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::AnyOf;
using ::testing::HasSubstr;

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

struct Limit {
    int kilobytes;  // of address space, as `ulimit -v` takes it
    // What the run must do; where the limit falls between the two depends on the cores.
    enum class Outcome { fails, either, succeeds } outcome;
};

TEST(ResourceLimit, EveryLimitEndsInTheWholePdfOrAClearRefusal) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    TempFolder folder;
    const fs::path database = folder / "meet.mdb";
    fixture::generated_championship({.results = 2000, .swimmers = 300, .events = 20, .clubs = 12})
        .write(database);
    const fs::path output = folder / "referee_tokens.pdf";
    const fs::path temporary = folder / "tmp";
    // 30 MB leaves no room for a single reading thread, 80 MB one for the reading and none
    // for the pages' workers with their own heaps; 2 GB is plenty.
    const Limit limits[] = {{30000, Limit::Outcome::fails},
                            {80000, Limit::Outcome::either},
                            {200000, Limit::Outcome::either},
                            {400000, Limit::Outcome::either},
                            {2000000, Limit::Outcome::succeeds}};
    for (const Limit& limit : limits) {
        const std::string name = std::to_string(limit.kilobytes) + " kB";
        fs::create_directory(temporary);
        write_bytes(output, earlier_pdf_bytes());
        const CommandResult run = run_batch({database.string(), output.string()},
                                            "export TMPDIR=" + quoted(temporary) + "; ulimit -v " +
                                                std::to_string(limit.kilobytes) + "; exec \"$@\"");
        EXPECT_EQ(run.signal, 0) << name << ": " << run.err;
        ASSERT_THAT(run.exit_status, AnyOf(0, 1)) << name << ": " << run.err;
        if (run.exit_status == 1) {
            EXPECT_NE(limit.outcome, Limit::Outcome::succeeds) << name << ": " << run.err;
            EXPECT_THAT(last_line(run.err),
                        AnyOf(HasSubstr("non hai memoria abonda"),
                              HasSubstr("Non hai memoria abonda para xerar as fichas"),
                              HasSubstr("Non se pode iniciar un fío: o sistema non ten máis "
                                        "fíos nin memoria que dar")))
                << name;
            EXPECT_EQ(file_bytes(output), earlier_pdf_bytes()) << name;
        } else {
            EXPECT_NE(limit.outcome, Limit::Outcome::fails) << name;
            EXPECT_EQ(read_pdf_words(output).pages, 500) << name;
        }
        EXPECT_EQ(names_in(folder.path()),
                  (std::set<std::string>{"meet.mdb", "referee_tokens.pdf", "tmp"}))
            << name;
        EXPECT_TRUE(names_in(temporary).empty()) << name;
        fs::remove_all(temporary);
    }
}

}  // namespace
}  // namespace tebrio::test
