// The child-process runner with real commands.

#include "platform/process/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "database/scoped_test_state.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

// Programs such as cat, sh and printf are started through run_process, and the tests judge the
// ProcessOutput or the exception that comes back. They cover moving data both ways at once, ending
// a child by a silence limit, a cancellation or a throwing callback, and what remains afterwards.
// The checks for leftovers count descriptors through open_fd_count and ask waitpid about children.
// Both look at the whole test process, so nothing else may open descriptors or start children
// meanwhile.
std::size_t open_fd_count() {
    std::size_t count = 0;
    // The iterator's own descriptor on the folder is counted too. That is the same in every call,
    // so two counts can be compared, but a single one is not the exact number.
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

TEST(RunProcess, HandsEachArgumentOverUnchangedWithoutAShell) {
    const std::vector<std::string> arguments = {"a b", "-n", "$HOME", "*", "'q'\"", ""};
    // printf repeats its format until the arguments run out, so each one appears in its own
    // brackets and the empty last one as []. A shell on the way would have replaced $HOME and *.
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
    // The numbered lines make a lost, repeated or misplaced piece change the text, which a run of
    // equal bytes would hide.
    for (int i = 0; input.size() < 8 * 1024 * 1024; ++i) {
        input += "line " + std::to_string(i) + "\n";
    }
    const ProcessOutput output = run_process({"cat"}, input);
    EXPECT_TRUE(output.succeeded());
    EXPECT_EQ(output.standard_output.size(), input.size());
    // Compared as a plain condition so that a failure doesn't print two texts of 8 MiB; the sizes
    // above already give a short first hint.
    EXPECT_TRUE(output.standard_output == input);
}

TEST(RunProcess, LargeErrorOutputDoesNotBlockAndOnlyItsEndIsKept) {
    // The child writes 1000000 zero bytes and then "end", 1000003 bytes in all. The last 65536 are
    // kept and the first 934467 dropped, so the kept text must finish with a zero byte and "end".
    const ProcessOutput output =
        run_process({"sh", "-c", "head -c 1000000 /dev/zero >&2; printf end >&2; echo done"}, "",
                    ProcessOptions{});
    EXPECT_EQ(output.standard_error.size(), 64u * 1024);
    EXPECT_TRUE(output.standard_error_cut);
    // The zero byte is built by count because a literal starting with it would convert to an empty
    // string.
    EXPECT_EQ(output.standard_error.substr(output.standard_error.size() - 4),
              std::string(1, '\0') + "end");
    EXPECT_EQ(output.standard_output, "done\n");
}

// What the child says is the caller's to show: kept byte for byte, written nowhere.
TEST(RunProcess, KeepsStandardErrorUnchangedAndWritesNoneOfIt) {
    test::TempFolder folder;
    const std::string said = "first\nsecond \xff\n";
    test::write_file(folder / "said", said);
    // The capture of our own standard error has to be in place before the run, or text passed on
    // by the runner would go unseen.
    test::CapturedFd errors(2);
    // With sh -c the argument after the script becomes $0. The path travels that way, outside the
    // script, so none of its characters is read as shell syntax.
    const ProcessOutput output = run_process(
        {"sh", "-c", "cat \"$0\" >&2; echo out; exit 3", (folder / "said").string()}, "");
    EXPECT_EQ(errors.text(), "");
    EXPECT_EQ(output.standard_error, said);
    EXPECT_EQ(output.standard_output, "out\n");
    EXPECT_TRUE(output.exited);
    EXPECT_EQ(output.exit_status, 3);
    EXPECT_FALSE(output.succeeded());
}

TEST(RunProcess, ReportsTheSignalThatEndedTheChild) {
    // $$ is the shell's own process number, so the child kills itself and leaves a signal instead
    // of an exit status.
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
    // A SIGPIPE held back by blocking would still be pending here and would strike once unblocked,
    // so surviving the write is not proof enough.
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(RunProcess, ACommandThatIsNotThereCannotBeStarted) {
    try {
        run_process({"tebrio-no-such-command"}, "input");
        // Reached only if nothing was thrown; a start that wrongly succeeds must not let the test
        // pass.
        FAIL() << "started";
    } catch (const ProcessStartError& error) {
        EXPECT_EQ(error.error_number, ENOENT);
        EXPECT_NE(std::string(error.what()).find("tebrio-no-such-command"), std::string::npos);
    }
    EXPECT_THROW(run_process({}, ""), ProcessStartError);
}

TEST(RunProcess, LeavesNoDescriptorOpenAndNoChildBehind) {
    const std::size_t before = open_fd_count();
    // Each round takes three ways through the runner: a success, a failing exit and a command that
    // never starts. Twenty rounds make even a leak on one of them plain, as 20 descriptors more.
    for (int i = 0; i < 20; ++i) {
        run_process({"cat"}, "x");
        run_process({"sh", "-c", "exit 1"}, "y");
        EXPECT_THROW(run_process({"tebrio-no-such-command"}, ""), ProcessStartError);
    }
    EXPECT_EQ(open_fd_count(), before);
    errno = 0;
    // With WNOHANG, waitpid gives 0 while a child still runs and its number when it has ended but
    // was not collected. Only -1 with ECHILD says that there is no child at all; errno is cleared
    // first so that an old value can't pass for it.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(RunProcess, TheChildSeesNoneOfOurOtherDescriptors) {
    // Only its three standard streams (and the descriptor ls opens to read the folder).
    const ProcessOutput output = run_process({"ls", "/proc/self/fd"}, "");
    EXPECT_EQ(output.standard_output, "0\n1\n2\n3\n");
}

// A limit of zero switches the limit off, as the test of a child that leaves something running
// relies on.
ProcessOptions with_silence_limit(std::chrono::milliseconds limit) {
    ProcessOptions options;
    options.silence_limit = limit;
    return options;
}

using Clock = std::chrono::steady_clock;

TEST(RunProcess, ASilentChildIsStoppedAtTheLimitWithEverythingItStarted) {
    test::TempFolder folder;
    const std::string pid_file = (folder / "pid").string();
    const auto start = Clock::now();
    const ProcessOutput output =
        run_process({"sh", "-c", "sleep 1000 & echo $! > \"$0\"; wait", pid_file}, "",
                    with_silence_limit(std::chrono::milliseconds(300)));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(output.timed_out);
    EXPECT_FALSE(output.succeeded());
    const pid_t sleeper = std::stoi(test::read_file(pid_file));
    // SIGKILL takes effect soon, not at once; an orphan left a zombie counts as ended.
    const auto gone = [sleeper] {
        // Signal 0 is not delivered; it only asks whether the process exists. A zombie still
        // answers, so its state is read from /proc, where it follows the name in parentheses.
        return ::kill(sleeper, 0) != 0 ||
               test::read_file("/proc/" + std::to_string(sleeper) + "/stat").find(") Z") !=
                   std::string::npos;
    };
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!gone() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone()) << "the child's own child still runs";
}

TEST(RunProcess, OutputNowAndThenKeepsAChildGoingPastTheLimit) {
    // Six lines with 0.1 s after each take about 600 ms, longer than the limit of 400 ms, but no
    // single pause comes near it. The run succeeds only if output starts the count again.
    const ProcessOutput output =
        run_process({"sh", "-c", "for i in 1 2 3 4 5 6; do echo $i; sleep 0.1; done"}, "",
                    with_silence_limit(std::chrono::milliseconds(400)));
    EXPECT_TRUE(output.succeeded());
    EXPECT_EQ(output.standard_output, "1\n2\n3\n4\n5\n6\n");
}

TEST(RunProcess, WhatAnEndedChildLeftRunningDoesNotKeepTheRunWaiting) {
    const auto start = Clock::now();
    // Without a limit on silence: only the end of the child ends the wait.
    const ProcessOutput output = run_process({"sh", "-c", "sleep 1000 & echo row"}, "",
                                             with_silence_limit(std::chrono::milliseconds(0)));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(output.succeeded());
    EXPECT_EQ(output.standard_output, "row\n");
}

TEST(RunProcess, TheChildGetsExactlyTheEnvironmentGiven) {
    ProcessOptions options;
    options.environment = std::vector<std::string>{"A=1", "B=two words"};
    // Set in our own environment to show that the given list replaces what we have rather than
    // adding to it.
    test::ScopedEnv leak("MDBICONV", "ASCII");
    EXPECT_EQ(run_process({"env"}, "", options).standard_output, "A=1\nB=two words\n");
}

TEST(RunProcess, OutputGoesToTheCallbackAndItsExceptionEndsTheChild) {
    std::string seen;
    ProcessOptions options;
    // Pieces may be cut anywhere, so they are joined before comparing. With a callback in place
    // standard_output stays empty.
    options.on_output = [&seen](std::string_view piece) { seen.append(piece); };
    const ProcessOutput output = run_process({"printf", "a\nb\n"}, "", options);
    EXPECT_EQ(seen, "a\nb\n");
    EXPECT_EQ(output.standard_output, "");

    std::size_t bytes = 0;
    // yes writes without end, so the run can finish only through the exception thrown once more
    // than 1 MiB has arrived.
    options.on_output = [&bytes](std::string_view piece) {
        bytes += piece.size();
        if (bytes > 1024 * 1024) {
            throw std::length_error("enough");
        }
    };
    EXPECT_THROW(run_process({"yes"}, "", options), std::length_error);
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(RunProcess, TheStartIsToldOnceBeforeAnyOutputAndNeverForACommandThatIsNotThere) {
    int starts = 0;
    // -1 means no output yet. Only the first piece records the number of starts, so a start told
    // too late would leave 0 here.
    int starts_at_first_output = -1;
    ProcessOptions options;
    options.on_started = [&starts] { ++starts; };
    options.on_output = [&](std::string_view) {
        if (starts_at_first_output < 0) {
            starts_at_first_output = starts;
        }
    };
    EXPECT_TRUE(run_process({"printf", "a\nb\n"}, "", options).succeeded());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(starts_at_first_output, 1);

    starts = 0;
    EXPECT_THROW(run_process({"tebrio-no-such-command"}, "", options), ProcessStartError);
    EXPECT_EQ(starts, 0);

    // What it throws reaches the caller, and the started child is not left behind.
    options.on_started = [] { throw std::runtime_error("no"); };
    EXPECT_THROW(run_process({"sleep", "1000"}, "", options), std::runtime_error);
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(RunProcess, ACancellationStopsTheChild) {
    std::atomic<bool> cancel{false};
    ProcessOptions options;
    options.cancel = &cancel;
    // The thread is declared after the flag, so it is destroyed, and thereby joined, before the
    // flag it writes to goes away.
    std::jthread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.store(true);
    });
    const auto start = Clock::now();
    const ProcessOutput output = run_process({"sleep", "1000"}, "", options);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(output.cancelled);
    EXPECT_FALSE(output.succeeded());
}

}  // namespace
}  // namespace tebrio
