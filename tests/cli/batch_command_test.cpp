// The real tebrio-batch's answers to its command line: help and version on standard
// output with exit status 0, refusals with exit status 2 before anything is read or
// written, and "--" and both option forms reaching the generation. The program folder
// holds the Galician catalogue, so its texts are the translated ones.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "reliability/bad_databases.h"
#include "reliability/batch_support.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Wraps the text in single quotes, inside which a shell takes every character literally. A quote
// within the text closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// tebrio-batch started in `folder`, so that relative paths are taken from there.
CommandResult run_batch_in(const fs::path& folder, const std::vector<std::string>& arguments) {
    // The script changes folder and then exec puts the command in the shell's place, so the exit
    // status is the command's own. Only the folder needs quoting, since "$@" passes the arguments
    // on unchanged; if cd fails, the && keeps the command from starting.
    return run_batch(arguments, "cd " + shell_quoted(folder.string()) + " && exec \"$@\"");
}

std::string text_of(const fs::path& pdf) {
    const CommandResult text = run_command({"pdftotext", pdf.string(), "-"});
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed pdftotext is
    // recorded and whatever text it gave still goes back.
    EXPECT_TRUE(text.succeeded()) << text.err;
    return text.out;
}

TEST(BatchCommand, HelpAndVersionAnswerOnStandardOutput) {
    for (const char* request : {"--help", "-h"}) {
        SCOPED_TRACE(request);
        const CommandResult help = run_batch({request});
        EXPECT_EQ(help.exit_status, 0) << help.err;
        EXPECT_THAT(help.err, IsEmpty());
        for (const char* part : {"Uso: tebrio-batch", "--from N", "--to N", "--phase N", "--sort N",
                                 "--skip-bad-rows", "--reader VÍA", "-h, --help", "--version",
                                 "Estado de saída:", "\n  3  ", "Exemplo:"}) {
            EXPECT_THAT(help.out, HasSubstr(part));
        }
    }
    const CommandResult version = run_batch({"--version"});
    EXPECT_EQ(version.exit_status, 0) << version.err;
    // MatchesRegex has to cover the whole output, so the final .* admits whatever follows the line
    // with the three-part version number.
    EXPECT_THAT(version.out, ::testing::MatchesRegex("tebrio-batch [0-9]+\\.[0-9]+\\.[0-9]+\n.*"));
}

TEST(BatchCommand, HelpThatCannotBeWrittenIsAFailureSaidOnStandardError) {
    for (const char* request : {"--help", "--version"}) {
        SCOPED_TRACE(request);
        // Every write to /dev/full fails with ENOSPC, which gives the system message at the end of
        // the expected text. Only standard output is redirected, so the complaint still arrives in
        // full.err.
        const CommandResult full = run_batch({request}, "exec \"$@\" >/dev/full");
        EXPECT_EQ(full.exit_status, 1);
        EXPECT_EQ(full.err,
                  "tebrio-batch: non se pode escribir na saída estándar: No space left on "
                  "device\n");
    }
}

TEST(BatchCommand, AWrongCommandLineEndsWithStatus2BeforeAnythingIsTouched) {
    TempFolder folder;
    // The next test prints from the same fixture with status 0, so the refusals here are due to
    // the arguments. Two of the numbers sit just past their limits: 1000 after 0 to 999, and 3
    // after 0 to 2.
    fixture::good_championship().write(folder / "meet.mdb");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"meet.mdb", "out.pdf", "--from", "1000"},
         "tebrio-batch: --from leva un número enteiro de 0 a 999, non \"1000\""},
        {{"meet.mdb", "out.pdf", "--phase=3"},
         "tebrio-batch: --phase leva un número enteiro de 0 a 2, non \"3\""},
        {{"meet.mdb", "out.pdf", "--sort", "x"},
         "tebrio-batch: --sort leva un número enteiro de 0 a 1, non \"x\""},
        {{"meet.mdb", "out.pdf", "--colour"}, "tebrio-batch: opción descoñecida --colour"},
        {{"meet.mdb", "out.pdf", "--to"}, "tebrio-batch: a opción --to precisa un valor"},
        {{"meet.mdb"}, "tebrio-batch: falta o PDF que escribir"},
        {{"meet.mdb", "out.pdf", "more.pdf"}, "tebrio-batch: sobra unha ruta: \"more.pdf\""},
    };
    const std::set<std::string> before = names_in(folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CommandResult result = run_batch_in(folder.path(), c.arguments);
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_THAT(result.out, IsEmpty());
        EXPECT_EQ(result.err, c.message + "\nProbe \"tebrio-batch --help\" para ver as opcións.\n");
        // Comparing with the names taken before the loop shows a new out.pdf or a lost meet.mdb,
        // after each case and not just at the end.
        EXPECT_EQ(names_in(folder.path()), before);
    }
}

// Linux has one road; asking for the other is a wrong command line, said in the user's
// language, while naming the road there is prints as usual.
TEST(BatchCommand, OnLinuxOnlyTheMdbtoolsRoadCanBeChosen) {
    TempFolder folder;
    fixture::good_championship().write(folder / "meet.mdb");
    const CommandResult ado =
        run_batch_in(folder.path(), {"meet.mdb", "out.pdf", "--reader", "ado"});
    EXPECT_EQ(ado.exit_status, 2);
    EXPECT_EQ(ado.err,
              "tebrio-batch: aquí non se pode ler a base de datos mediante ADO: ADO só existe en "
              "Windows; lése con mdbtools\n");
    // Has to stand before the next run, which writes this same out.pdf.
    EXPECT_FALSE(fs::exists(folder / "out.pdf"));

    const CommandResult mdbtools =
        run_batch_in(folder.path(), {"meet.mdb", "out.pdf", "--reader=mdbtools"});
    ASSERT_EQ(mdbtools.exit_status, 0) << mdbtools.err;
    const CommandResult chosen_by_default =
        run_batch_in(folder.path(), {"meet.mdb", "default.pdf"});
    ASSERT_EQ(chosen_by_default.exit_status, 0) << chosen_by_default.err;
    // Compares the text that pdftotext draws from both, so the PDFs need not agree byte for byte.
    EXPECT_EQ(text_of(folder / "out.pdf"), text_of(folder / "default.pdf"));
}

TEST(BatchCommand, BothOptionFormsAndPathsAfterDoubleDashReachTheGeneration) {
    TempFolder folder;
    // The leading dash makes the name look like an option, so it has to come after "--" to count
    // as a path. The second run's output, --b.pdf, puts the same demand on the other path.
    fixture::good_championship().write(folder / "-meet.mdb");
    const CommandResult spaced = run_batch_in(
        folder.path(), {"--from", "1", "--to", "2", "--phase", "1", "--", "-meet.mdb", "a.pdf"});
    ASSERT_EQ(spaced.exit_status, 0) << spaced.err;
    const CommandResult joined = run_batch_in(
        folder.path(), {"--from=1", "--to=2", "--phase=1", "--", "-meet.mdb", "--b.pdf"});
    ASSERT_EQ(joined.exit_status, 0) << joined.err;
    const CommandResult everything = run_batch_in(folder.path(), {"--", "-meet.mdb", "all.pdf"});
    ASSERT_EQ(everything.exit_status, 0) << everything.err;

    const std::string selected = text_of(folder / "a.pdf");
    // Equal texts alone would also result if both option forms were ignored; the comparison with
    // all.pdf, made without options, rules that out.
    EXPECT_EQ(text_of(folder / "--b.pdf"), selected);
    EXPECT_NE(text_of(folder / "all.pdf"), selected)
        << "the options changed nothing: the fixture's selection is the whole championship";
}

}  // namespace
}  // namespace tebrio::test
