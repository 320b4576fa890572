/*
 * Checks the command runner and the process class beneath it against real programs, mostly small
 * shell scripts. The runner's tests look at the collected output and ending, while the process
 * tests cover settings the runner does not expose and what happens when a running child goes out
 * of scope.
 */
#include "support/run_command.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "support/process.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

TEST(RunCommand, FeedsInputAndKeepsBothOutputsApartWithTheExitStatus) {
    const CommandResult result =
        run_command({"sh", "-c", "tr a-z A-Z; echo 'to stderr' >&2; exit 3"}, "núñez | x\ny");
    // The range a-z leaves the bytes of ú and ñ as they are, so only the plain letters become
    // capitals.
    EXPECT_EQ(result.out, "NúñEZ | X\nY");
    EXPECT_EQ(result.err, "to stderr\n");
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_FALSE(result.succeeded());
}

TEST(RunCommand, PassesArgumentsUnchangedWithoutAShell) {
    // printf repeats its format for each argument, so the brackets show where each began and
    // ended, the empty one included.
    const CommandResult result = run_command({"printf", "[%s]", "a b", "$HOME", "*", ""});
    EXPECT_EQ(result.out, "[a b][$HOME][*][]");
    EXPECT_TRUE(result.succeeded());
}

// Several megabytes each way at once: a runner that writes all input before reading would
// wait forever on the full output pipe.
TEST(RunCommand, MovesLargeInputAndOutputWithoutDeadlock) {
    // 8 << 20 is 8 MiB, far more than a pipe holds by default.
    const std::string input(8 << 20, 'x');
    const CommandResult result = run_command({"sh", "-c", "cat; cat >&2 </dev/null"}, input);
    EXPECT_EQ(result.out.size(), input.size());
    EXPECT_TRUE(result.succeeded());
}

TEST(RunCommand, SurvivesAChildThatIgnoresItsInput) {
    // The child exits without reading, so the 4 MiB cannot all be written; the failed write must
    // neither end the test nor spoil the result.
    const CommandResult result = run_command({"true"}, std::string(4 << 20, 'x'));
    EXPECT_TRUE(result.succeeded());
}

TEST(RunCommand, ReportsTheSignalThatEndedTheChild) {
    // The shell expands $$ to its own id, so the signal hits the very process being waited for.
    const CommandResult result = run_command({"sh", "-c", "kill -TERM $$"});
    EXPECT_EQ(result.exit_status, -1);
    EXPECT_EQ(result.signal, SIGTERM);
}

TEST(RunCommand, ThrowsForACommandThatCannotStart) {
    EXPECT_THROW(run_command({"tebrio-no-such-command"}), std::system_error);
}

// A file that cannot be opened gives an empty string, which then fails the comparison with the
// expected text.
std::string text_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Process, StartsInItsFolderWithItsEnvironmentAndStreams) {
    TempFolder folder;
    Process child({.argv = {"sh", "-c", "pwd; echo \"$HOME\"; echo oops >&2; exit 4"},
                   .working_folder = folder.path(),
                   .environment = {"HOME=/nowhere"},
                   .out = Stream::to_file(folder / "out"),
                   .err = Stream::to_file(folder / "err")});
    const Ending ending = child.wait();
    EXPECT_EQ(ending.exit_status, 4);
    EXPECT_EQ(ending.signal, 0);
    // The canonical path resolves symbolic links, to match the folder pwd reports.
    EXPECT_EQ(text_of(folder / "out"),
              std::filesystem::canonical(folder.path()).string() + "\n/nowhere\n");
    EXPECT_EQ(text_of(folder / "err"), "oops\n");
}

// A process the test lets go of while it runs is ended by its id and reaped, never left over.
TEST(Process, EndsAndReapsAProcessLetGoWhileItRuns) {
    // Kept outside the block, since the id is needed after the process object is gone.
    pid_t pid = 0;
    {
        Process sleeper({.argv = {"sleep", "1000"}});
        pid = sleeper.pid();
        EXPECT_TRUE(sleeper.running());
        EXPECT_EQ(sleeper.wait_for(std::chrono::milliseconds(50)), std::nullopt);
    }
    // Signal 0 only asks whether the id exists. An ended but unreaped child would still answer 0,
    // so -1 shows that it was reaped too.
    EXPECT_EQ(::kill(pid, 0), -1) << "still there, or not reaped";
}

}  // namespace
}  // namespace tebrio::test
