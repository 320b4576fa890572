// The child-process runner with real commands.

#include "platform/process/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "database/scoped_test_state.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

std::size_t open_fd_count() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

TEST(RunProcess, HandsEachArgumentOverUnchangedWithoutAShell) {
    const std::vector<std::string> arguments = {"a b", "-n", "$HOME", "*", "'q'\"", ""};
    std::vector<std::string> argv = {"printf", "[%s]"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessOutput output = run_process(argv, "");
    EXPECT_TRUE(output.succeeded());
    EXPECT_EQ(output.standard_output, "[a b][-n][$HOME][*]['q'\"][]");
}

TEST(RunProcess, FeedsTheInputAndEndsIt) {
    EXPECT_EQ(run_process({"cat"}, "one\ntwo").standard_output, "one\ntwo");
    // With nothing to feed the input still ends, or cat would never return.
    EXPECT_EQ(run_process({"cat"}, "").standard_output, "");
}

TEST(RunProcess, LargeInputAndOutputAtOnceDoNotBlock) {
    // Far beyond a pipe's buffer in both directions: cat writes back while we still write.
    std::string input;
    for (int i = 0; input.size() < 8 * 1024 * 1024; ++i) {
        input += "line " + std::to_string(i) + "\n";
    }
    const ProcessOutput output = run_process({"cat"}, input);
    EXPECT_TRUE(output.succeeded());
    EXPECT_EQ(output.standard_output.size(), input.size());
    EXPECT_TRUE(output.standard_output == input);
}

TEST(RunProcess, LargeErrorOutputDoesNotBlockEither) {
    const ProcessOutput output = run_process(
        {"sh", "-c", "head -c 1000000 /dev/zero >&2; echo done"}, "", ProcessOptions{-1});
    EXPECT_EQ(output.standard_error.size(), 1000000u);
    EXPECT_EQ(output.standard_output, "done\n");
}

TEST(RunProcess, KeepsStandardErrorAndCopiesItUnchanged) {
    test::TempFolder folder;
    const std::string said = "first\nsecond \xff\n";
    test::write_file(folder / "said", said);
    test::CapturedFd errors(2);
    const ProcessOutput output = run_process(
        {"sh", "-c", "cat \"$0\" >&2; echo out; exit 3", (folder / "said").string()}, "");
    EXPECT_EQ(errors.text(), said);
    EXPECT_EQ(output.standard_error, said);
    EXPECT_EQ(output.standard_output, "out\n");
    EXPECT_TRUE(output.exited);
    EXPECT_EQ(output.exit_status, 3);
    EXPECT_FALSE(output.succeeded());
}

TEST(RunProcess, ReportsTheSignalThatEndedTheChild) {
    const ProcessOutput output = run_process({"sh", "-c", "kill -KILL $$"}, "");
    EXPECT_FALSE(output.exited);
    EXPECT_EQ(output.signal, SIGKILL);
    EXPECT_FALSE(output.succeeded());
}

TEST(RunProcess, AChildThatReadsNothingDoesNotEndUs) {
    // Writing into a pipe nobody reads raises SIGPIPE, which would end the test program.
    const ProcessOutput output = run_process({"true"}, std::string(4 * 1024 * 1024, 'x'));
    EXPECT_TRUE(output.succeeded());
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(RunProcess, ACommandThatIsNotThereCannotBeStarted) {
    try {
        run_process({"tebrio-no-such-command"}, "input");
        FAIL() << "started";
    } catch (const ProcessStartError& error) {
        EXPECT_EQ(error.error_number, ENOENT);
        EXPECT_NE(std::string(error.what()).find("tebrio-no-such-command"), std::string::npos);
    }
    EXPECT_THROW(run_process({}, ""), ProcessStartError);
}

TEST(RunProcess, LeavesNoDescriptorOpenAndNoChildBehind) {
    const std::size_t before = open_fd_count();
    for (int i = 0; i < 20; ++i) {
        run_process({"cat"}, "x");
        run_process({"sh", "-c", "exit 1"}, "y");
        EXPECT_THROW(run_process({"tebrio-no-such-command"}, ""), ProcessStartError);
    }
    EXPECT_EQ(open_fd_count(), before);
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(RunProcess, TheChildSeesNoneOfOurOtherDescriptors) {
    // Only its three standard streams (and the descriptor ls opens to read the folder).
    const ProcessOutput output = run_process({"ls", "/proc/self/fd"}, "");
    EXPECT_EQ(output.standard_output, "0\n1\n2\n3\n");
}

}  // namespace
}  // namespace tebrio
