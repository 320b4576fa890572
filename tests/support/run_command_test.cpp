#include "support/run_command.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <system_error>

namespace tebrio::test {
namespace {

TEST(RunCommand, FeedsInputAndKeepsBothOutputsApartWithTheExitStatus) {
    const CommandResult result =
        run_command({"sh", "-c", "tr a-z A-Z; echo 'to stderr' >&2; exit 3"}, "núñez | x\ny");
    EXPECT_EQ(result.out, "NúñEZ | X\nY");
    EXPECT_EQ(result.err, "to stderr\n");
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_FALSE(result.succeeded());
}

TEST(RunCommand, PassesArgumentsUnchangedWithoutAShell) {
    const CommandResult result = run_command({"printf", "[%s]", "a b", "$HOME", "*", ""});
    EXPECT_EQ(result.out, "[a b][$HOME][*][]");
    EXPECT_TRUE(result.succeeded());
}

// Several megabytes each way at once: a runner that writes all input before reading would
// wait forever on the full output pipe.
TEST(RunCommand, MovesLargeInputAndOutputWithoutDeadlock) {
    const std::string input(8 << 20, 'x');
    const CommandResult result = run_command({"sh", "-c", "cat; cat >&2 </dev/null"}, input);
    EXPECT_EQ(result.out.size(), input.size());
    EXPECT_TRUE(result.succeeded());
}

TEST(RunCommand, SurvivesAChildThatIgnoresItsInput) {
    const CommandResult result = run_command({"true"}, std::string(4 << 20, 'x'));
    EXPECT_TRUE(result.succeeded());
}

TEST(RunCommand, ReportsTheSignalThatEndedTheChild) {
    const CommandResult result = run_command({"sh", "-c", "kill -TERM $$"});
    EXPECT_EQ(result.exit_status, -1);
    EXPECT_EQ(result.signal, SIGTERM);
}

TEST(RunCommand, ThrowsForACommandThatCannotStart) {
    EXPECT_THROW(run_command({"tebrio-no-such-command"}), std::system_error);
}

}  // namespace
}  // namespace tebrio::test
