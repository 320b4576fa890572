// The child-process runner on Windows, with real children: the cross-built mdbtools programs
// on a real .mdb file in a folder with letters outside ASCII, and child_helper for what
// mdbtools cannot be made to do (print its arguments, wait in silence, leave a child behind).

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/path_text.h"
#include "platform/process/child_process.h"
#include "platform/process/private_folder.h"
#include "platform/program_folder.h"
#include "platform/wide_text.h"
#include "support/championship_db.h"
#include "support/sample_championship.h"

namespace tebrio {
namespace {

std::string helper() {
    return program_folder() + "\\child_helper.exe";
}

std::string mdbtools(const std::string& program) {
    return program_folder() + "\\mdbtools\\" + program + ".exe";
}

// The process `id` ends within a generous time (the machine may be busy), or is gone already.
bool process_ends(DWORD id) {
    // SYNCHRONIZE is the one right that a wait needs. No handle is read as a process already gone.
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process == nullptr) {
        return true;
    }
    // The wait is bounded to 30 s, so a process that lives on gives false instead of hanging the
    // test.
    const bool ended = ::WaitForSingleObject(process, 30000) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// Waits for a file that another process writes whole (under another name first).
std::string file_when_there(const std::filesystem::path& path) {
    // 600 turns of 50 ms make 30 s. If the file has not come by then, the stream does not open and
    // the result is an empty string.
    for (int i = 0; i < 600 && !std::filesystem::exists(path); ++i) {
        ::Sleep(50);
    }
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

TEST(RunProcessWindows, HandsEachArgumentOverUnchangedWithoutAShell) {
    // Cases that quoting a Windows command line can spoil: an empty argument, inner quotes, a
    // backslash before a quote, signs that a shell would act on, and letters outside ASCII.
    // "C:\Program Files\" needs quotes for its space, and then its last backslash must be doubled,
    // or it would escape the closing quote.
    const std::vector<std::string> arguments = {
        "a b",   "",  "say \"hi\"",    "C:\\Program Files\\",  "a\\\"b", "%PATH%",
        "a&b|c", "*", "Natación 2026", "Campionato de España", "日本"};
    std::vector<std::string> argv = {helper(), "args"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessOutput output = run_process(argv, "");
    EXPECT_TRUE(output.succeeded());
    // The brackets keep the boundaries visible: "a b" must come back as [a b], not [a][b], and the
    // empty argument as [].
    std::string expected;
    for (const std::string& argument : arguments) {
        expected += "[" + argument + "]";
    }
    EXPECT_EQ(output.standard_output, expected);
}

TEST(RunProcessWindows, LargeInputAndOutputAtOnceDoNotBlock) {
    std::string input;
    // Stops at the first line that brings the input to 8 MiB, far beyond what a pipe buffers. The
    // helper's cat writes while it reads, so a runner that sent all the input before reading would
    // lock up with it. The line numbers make a lost or swapped piece show.
    for (int i = 0; input.size() < 8 * 1024 * 1024; ++i) {
        input += "line " + std::to_string(i) + "\n";
    }
    const ProcessOutput output = run_process({helper(), "cat"}, input);
    EXPECT_TRUE(output.succeeded());
    // A plain comparison, because EXPECT_EQ would print both texts of 8 MiB on failure.
    EXPECT_TRUE(output.standard_output == input);
    // With empty input the child's standard input must still be closed: cat reads until its end.
    EXPECT_EQ(run_process({helper(), "cat"}, "").standard_output, "");
}

TEST(RunProcessWindows, OnlyTheEndOfALargeErrorOutputIsKept) {
    const ProcessOutput output = run_process({helper(), "errors", "1000000"}, "");
    // The helper writes 1,000,000 zeros and "end", 1,000,003 bytes. The last 65,536 stay and the
    // 934,467 before them are dropped.
    EXPECT_EQ(output.standard_error.size(), 64u * 1024);
    EXPECT_TRUE(output.standard_error_cut);
    // The zero is built by count, since a string made from a literal that starts with a zero byte
    // would be empty.
    EXPECT_EQ(output.standard_error.substr(output.standard_error.size() - 4),
              std::string(1, '\0') + "end");
    EXPECT_EQ(output.standard_output, "done\n");
}

TEST(RunProcessWindows, ReportsTheExitStatus) {
    const ProcessOutput output = run_process({helper(), "exit", "3"}, "");
    // The child ended by itself, so exited is true, yet a status other than 0 is no success.
    EXPECT_TRUE(output.exited);
    EXPECT_EQ(output.exit_status, 3);
    EXPECT_FALSE(output.succeeded());
}

TEST(RunProcessWindows, ACommandThatIsNotThereCannotBeStarted) {
    try {
        run_process({program_folder() + "\\no-such-program.exe"}, "");
        // Without this, a run that returned normally would pass, as the checks stand in the
        // handler.
        FAIL() << "started";
    } catch (const ProcessStartError& error) {
        // The number is an errno value, not a Windows error code, and the message must name the
        // program.
        EXPECT_EQ(error.error_number, ENOENT);
        EXPECT_NE(std::string(error.what()).find("no-such-program"), std::string::npos);
    }
}

TEST(RunProcessWindows, TheChildGetsExactlyTheEnvironmentGivenAndWindowsOwnRoot) {
    ProcessOptions options;
    options.environment = std::vector<std::string>{"MDBICONV=UTF-8", "PLACE=España"};
    const ProcessOutput output = run_process({helper(), "environment"}, "", options);
    ASSERT_TRUE(output.succeeded());
    // Holds whole NAME=value entries, not the names alone.
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < output.standard_output.size()) {
        // The helper ends each entry with a newline, so the search finds one for the last entry
        // too.
        const std::size_t end = output.standard_output.find('\n', at);
        const std::string entry = output.standard_output.substr(at, end - at);
        at = end + 1;
        // Wine gives every process these of its own, whatever it was started with.
        if (entry.rfind("WINE", 0) != 0 && entry.rfind("SystemDrive=", 0) != 0) {
            names.push_back(entry);
        }
    }
    // An ASSERT, because the indexes below need three entries. Their order is fixed by the
    // helper's sorting: M, P, S.
    ASSERT_EQ(names.size(), 3u) << output.standard_output;
    EXPECT_EQ(names[0], "MDBICONV=UTF-8");
    EXPECT_EQ(names[1], "PLACE=España");
    // The value depends on the machine, so the name alone is checked. It was not in the list
    // given: the runner must add it.
    EXPECT_EQ(names[2].rfind("SystemRoot=", 0), 0u);
}

TEST(RunProcessWindows, ASilentChildIsStoppedAtTheLimitWithEverythingItStarted) {
    const PrivateFolder folder;
    // The space in the name makes the path an argument that needs quoting.
    const std::string pid_file = folder.path() + "\\left behind";
    ProcessOptions options;
    // The helper itself prints nothing in this mode, and the process it starts prints one line at
    // most, so the silence soon reaches 1.5 s. That must also leave time to start the second
    // process and write its id.
    options.silence_limit = std::chrono::milliseconds(1500);
    const ProcessOutput output = run_process({helper(), "leave-behind", pid_file}, "", options);
    EXPECT_TRUE(output.timed_out);
    EXPECT_FALSE(output.exited);
    const std::string left = file_when_there(to_path(pid_file));
    ASSERT_FALSE(left.empty());
    // The id is that of the helper's own child, which run_process did not start itself: its end
    // shows that the stop reached further than the direct child.
    EXPECT_TRUE(process_ends(static_cast<DWORD>(std::stoul(left))));
}

TEST(RunProcessWindows, WhatAnEndedChildLeftRunningIsKilledAndDoesNotKeepTheRunWaiting) {
    const PrivateFolder folder;
    const std::string pid_file = folder.path() + "\\left behind";
    ProcessOptions options;
    // Far longer than the test's own limit: waiting on the left-over child would fail it.
    options.silence_limit = std::chrono::minutes(10);
    // With "and-end" the helper returns 0 while its child still holds the output pipe open, so a
    // runner that reads until the pipe closes would go on waiting.
    const ProcessOutput output =
        run_process({helper(), "leave-behind", pid_file, "and-end"}, "", options);
    // Killing what was left behind must not alter the status of the child that ended well.
    EXPECT_TRUE(output.succeeded());
    EXPECT_TRUE(process_ends(static_cast<DWORD>(std::stoul(file_when_there(to_path(pid_file))))));
}

TEST(RunProcessWindows, AnExceptionFromTheCallbackEndsTheChildAndReachesTheCaller) {
    DWORD child = 0;
    ProcessOptions options;
    options.on_output = [&child](std::string_view piece) {
        // The helper flushes its id as the first line, so a first piece such as "4321\ndrop\n"
        // gives 4321. The id is stored before the throw, for the check after the run.
        child = static_cast<DWORD>(std::stoul(std::string(piece.substr(0, piece.find('\n')))));
        throw std::runtime_error("enough");
    };
    EXPECT_THROW(run_process({helper(), "drip"}, "", options), std::runtime_error);
    // Must come before process_ends: no process can be opened by id 0, which would then pass for
    // one that has ended.
    ASSERT_NE(child, 0u);
    EXPECT_TRUE(process_ends(child));
}

TEST(RunProcessWindows, TheStartIsToldOnceBeforeAnyOutputAndNeverForACommandThatIsNotThere) {
    int starts = 0;
    // -1 stands for no output yet. The first piece fixes the count of starts seen so far: 1 if the
    // start was told first, 0 if the output overtook it.
    int starts_at_first_output = -1;
    ProcessOptions options;
    options.on_started = [&starts] { ++starts; };
    options.on_output = [&](std::string_view) {
        if (starts_at_first_output < 0) {
            starts_at_first_output = starts;
        }
    };
    EXPECT_TRUE(run_process({helper(), "args", "a", "b"}, "", options).succeeded());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(starts_at_first_output, 1);

    // The same options, and so the same counter, serve the second run.
    starts = 0;
    EXPECT_THROW(run_process({program_folder() + "\\no-such-program.exe"}, "", options),
                 ProcessStartError);
    EXPECT_EQ(starts, 0);
}

TEST(RunProcessWindows, ACancellationStopsTheChild) {
    // The runner gets the flag by address, so it must outlive the run.
    std::atomic<bool> cancel{false};
    DWORD child = 0;
    ProcessOptions options;
    options.cancel = &cancel;
    options.on_output = [&](std::string_view piece) {
        // The id is in the first piece alone; later ones hold "drop", on which stoul would throw.
        // Cancelling from here also makes sure that the child is already running.
        if (child == 0) {
            child = static_cast<DWORD>(std::stoul(std::string(piece.substr(0, piece.find('\n')))));
            cancel.store(true);
        }
    };
    const ProcessOutput output = run_process({helper(), "drip"}, "", options);
    EXPECT_TRUE(output.cancelled);
    EXPECT_FALSE(output.succeeded());
    EXPECT_TRUE(process_ends(child));
}

// This program's own end, however it comes, takes its children with it: a helper that runs
// a child through run_process is killed from outside, as the task manager would.
TEST(RunProcessWindows, TheChildrenGoWhenTheProgramEnds) {
    const PrivateFolder folder;
    const std::string pid_file = folder.path() + "\\child";
    // Both paths are quoted by hand for their spaces. The line is a writable string because
    // CreateProcessW may change its buffer.
    std::wstring line = L"\"" + wide_text(program_folder() + "\\child_parent.exe") + L"\" \"" +
                        wide_text(pid_file) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Started directly, not through run_process, so that the child's end can come from what
    // child_parent's own run set up, not from a runner in this test.
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &started));
    ::CloseHandle(started.hThread);
    // Read before the kill, since child_parent writes the file when its child's first output
    // arrives.
    const std::string child = file_when_there(to_path(pid_file));
    ::TerminateProcess(started.hProcess, 1);
    ::WaitForSingleObject(started.hProcess, INFINITE);
    ::CloseHandle(started.hProcess);
    // Checked after the kill, because a failed ASSERT leaves the test at once and would have left
    // child_parent running.
    ASSERT_FALSE(child.empty());
    EXPECT_TRUE(process_ends(static_cast<DWORD>(std::stoul(child))));
}

// The real reader: the cross-built mdbtools on a championship in folders named as officials
// name theirs, each program given the path as the back end gives it.
class MdbtoolsOnWindows : public testing::Test {
  protected:
    void SetUp() override {
        // The accented folder name puts a letter outside ASCII into the path that each program
        // must open.
        const std::filesystem::path meet = to_path(folder_.path()) / to_path("Natación 2026");
        std::filesystem::create_directories(meet);
        const fixture::ChampionshipDb db = fixture::sample_championship();
        db.write(meet / "campionato.mdb");
        database_ = to_text(meet / "campionato.mdb");
        // This list takes the place of the inherited environment, so the machine's own settings
        // cannot change the encoding of the output.
        options_.environment =
            std::vector<std::string>{"MDBICONV=UTF-8", "MDB_JET3_CHARSET=CP1252"};
    }

    const PrivateFolder folder_;
    std::string database_;
    ProcessOptions options_;
};

TEST_F(MdbtoolsOnWindows, MdbSqlPrintsTheRowsInUtf8) {
    // mdb-sql takes its query from standard input.
    const ProcessOutput output = run_process(
        {mdbtools("mdb-sql"), database_}, "select clubcode, mediumdesc from clubdesc\n", options_);
    ASSERT_TRUE(output.succeeded()) << output.standard_error;
    for (const char* club : {"Club Natación Lugo", "Club Ártabros", "CN Marín-Pontevedra"}) {
        EXPECT_NE(output.standard_output.find(club), std::string::npos) << club;
    }
    // The count covers the fourth club, which is not looked for by name.
    EXPECT_NE(output.standard_output.find("4 Rows retrieved"), std::string::npos);
    // Lines end as on every other system.
    EXPECT_EQ(output.standard_output.find('\r'), std::string::npos);
}

TEST_F(MdbtoolsOnWindows, MdbCountAndMdbExportReadTheSameFile) {
    const ProcessOutput count =
        run_process({mdbtools("mdb-count"), database_, "register"}, "", options_);
    ASSERT_TRUE(count.succeeded()) << count.standard_error;
    // Comparing the whole output also rules out a carriage return.
    EXPECT_EQ(count.standard_output, "7\n");
    // The "--" ends the options, so that what follows is read as file and table whatever its first
    // character.
    const ProcessOutput exported = run_process(
        {mdbtools("mdb-export"), "-D", "%d/%m/%Y", "--", database_, "register"}, "", options_);
    ASSERT_TRUE(exported.succeeded()) << exported.standard_error;
    EXPECT_NE(exported.standard_output.find("\"Núñez Pérez\",\"María José\""), std::string::npos)
        << exported.standard_output;
}

TEST_F(MdbtoolsOnWindows, AFileThatIsNotThereIsSaidSo) {
    const ProcessOutput output = run_process({mdbtools("mdb-sql"), database_ + ".missing"},
                                             "select * from clubdesc\n", options_);
    // The message is what counts here; the exit status is left unchecked.
    EXPECT_NE(output.standard_error.find("File not found"), std::string::npos)
        << output.standard_error;
}

}  // namespace
}  // namespace tebrio
