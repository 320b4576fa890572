// The batch command when the PDF cannot be written: a folder it may not write to, a
// folder that is not there, a file size limit that stops the writing half way, and the
// process killed while writing. An earlier file of the same name always survives byte for
// byte, and the real name never holds a partial file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "reliability/bad_databases.h"
#include "reliability/batch_support.h"
#include "support/generated_championship.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The writer's temporary files: ".tebrio-", twelve letters or digits, ".tmp".
bool is_temporary_of(const std::string& name, const std::string& /*target*/) {
    return name.size() == 24 && name.compare(0, 8, ".tebrio-") == 0 &&
           name.compare(name.size() - 4, 4, ".tmp") == 0;
}

class OutputFault : public testing::Test {
  protected:
    void SetUp() override { fixture::good_championship().write(database_); }

    TempFolder folder_;
    const fs::path database_ = folder_ / "meet.mdb";
};

struct PathFault {
    const char* name;
    // Makes the fault under the test folder and gives the output path to ask for.
    std::function<fs::path(const fs::path& folder)> make;
    std::vector<std::string> message_parts;
};

TEST_F(OutputFault, AnOutputPathThatCannotBeWrittenIsNamedWithTheReason) {
    const PathFault faults[] = {
        {"folder that does not exist",
         [](const fs::path& folder) { return folder / "absent" / "referee_tokens.pdf"; },
         {"absent/referee_tokens.pdf", "non existe"}},
        {"folder that is a file",
         [](const fs::path& folder) {
             write_bytes(folder / "notes.txt", "not a folder\n");
             return folder / "notes.txt" / "referee_tokens.pdf";
         },
         {"notes.txt/referee_tokens.pdf", "non é un cartafol"}},
        {"output that is a folder",
         [](const fs::path& folder) {
             fs::create_directories(folder / "referee_tokens.pdf" / "inside");
             return folder / "referee_tokens.pdf";
         },
         {"referee_tokens.pdf\"", "é un cartafol"}},
    };
    for (const PathFault& fault : faults) {
        TempFolder place;
        const fs::path output = fault.make(place.path());
        const std::set<std::string> before = names_in(place.path());
        const CommandResult run = run_batch({database_.string(), output.string()});
        EXPECT_NE(run.exit_status, 0) << fault.name;
        for (const std::string& part : fault.message_parts) {
            EXPECT_THAT(last_line(run.err), HasSubstr(part)) << fault.name;
        }
        EXPECT_EQ(names_in(place.path()), before) << fault.name;
    }
}

TEST_F(OutputFault, AFolderWithoutWritePermissionKeepsTheEarlierFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "running as root, whom a folder's permissions do not stop from writing";
    }
    const fs::path cards = folder_ / "cards";
    fs::create_directory(cards);
    write_bytes(cards / "referee_tokens.pdf", earlier_pdf_bytes());
    fs::permissions(cards, fs::perms::owner_read | fs::perms::owner_exec);
    const CommandResult run =
        run_batch({database_.string(), (cards / "referee_tokens.pdf").string()});
    fs::permissions(cards, fs::perms::owner_all);
    EXPECT_NE(run.exit_status, 0);
    EXPECT_THAT(last_line(run.err), HasSubstr("referee_tokens.pdf\": Permission denied"));
    EXPECT_EQ(file_bytes(cards / "referee_tokens.pdf"), earlier_pdf_bytes());
    EXPECT_EQ(names_in(cards), std::set<std::string>{"referee_tokens.pdf"});
}

// A full disk, as far as one process can make it without mounting a small file system:
// a file size limit far below the PDF's size (sh counts it in blocks of 512 bytes).
TEST_F(OutputFault, AFileSizeLimitEndsTheRunCleanlyWhenTheSignalIsIgnored) {
    const fs::path output = folder_ / "referee_tokens.pdf";
    write_bytes(output, earlier_pdf_bytes());
    const CommandResult run =
        run_batch({database_.string(), output.string()}, "trap '' XFSZ; ulimit -f 16; exec \"$@\"");
    EXPECT_EQ(run.signal, 0);
    EXPECT_NE(run.exit_status, 0);
    EXPECT_THAT(last_line(run.err), HasSubstr("Non se pode escribir o ficheiro PDF \"" +
                                              output.string() + "\": File too large"));
    EXPECT_EQ(file_bytes(output), earlier_pdf_bytes());
    EXPECT_EQ(names_in(folder_.path()), (std::set<std::string>{"meet.mdb", "referee_tokens.pdf"}));
}

// By default the limit kills the process with SIGXFSZ in the middle of a write: nothing
// can tidy up then, so a temporary file may stay, but the real name is untouched.
TEST_F(OutputFault, AFileSizeLimitThatKillsTheProcessLeavesTheEarlierFile) {
    const fs::path output = folder_ / "referee_tokens.pdf";
    write_bytes(output, earlier_pdf_bytes());
    const CommandResult run =
        run_batch({database_.string(), output.string()}, "ulimit -f 16; exec \"$@\"");
    // A shell cannot undo an ignored signal that it inherited; then the run ends cleanly
    // as in the test above.
    if (run.signal != SIGXFSZ) {
        EXPECT_NE(run.exit_status, 0);
        EXPECT_THAT(last_line(run.err), HasSubstr("File too large")) << "signal " << run.signal;
    }
    EXPECT_EQ(file_bytes(output), earlier_pdf_bytes());
    for (const std::string& name : names_in(folder_.path())) {
        EXPECT_TRUE(name == "meet.mdb" || name == "referee_tokens.pdf" ||
                    is_temporary_of(name, "referee_tokens.pdf"))
            << name;
    }
}

// tebrio-batch started in the background, killed if still running when the test ends.
class BackgroundBatch {
  public:
    explicit BackgroundBatch(const std::vector<std::string>& arguments)
        : process_(
              {.argv = with_program(arguments), .out = Stream::null(), .err = Stream::null()}) {}

    bool running() { return process_.running(); }
    void kill_now() {
        process_.signal(SIGKILL);
        const Ending ending = process_.wait();
        ASSERT_EQ(ending.signal, SIGKILL) << "exit status " << ending.exit_status;
    }

  private:
    static std::vector<std::string> with_program(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {batch_program().string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return argv;
    }

    Process process_;
};

// The temporary file of `target` in `folder` once it holds at least `size` bytes.
std::optional<fs::path> grown_temporary(const fs::path& folder, const std::string& target,
                                        std::uintmax_t size) {
    for (const std::string& name : names_in(folder)) {
        std::error_code ignored;
        if (is_temporary_of(name, target) && fs::file_size(folder / name, ignored) >= size &&
            !ignored) {
            return folder / name;
        }
    }
    return std::nullopt;
}

TEST(KilledWhileWriting, TheEarlierFileStaysWholeAndTheRealNameHoldsNoPartialFile) {
    TempFolder folder;
    const fs::path database = folder / "large.mdb";
    fixture::generated_championship({.results = 20000}).write(database);
    const fs::path cards = folder / "cards";
    fs::create_directory(cards);
    const fs::path output = cards / "referee_tokens.pdf";
    write_bytes(output, earlier_pdf_bytes());

    std::optional<fs::path> temporary;
    {
        BackgroundBatch batch({database.string(), output.string()});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Well into the writing: a few pages out, far from the end (the whole file is
        // megabytes).
        while (!(temporary = grown_temporary(cards, "referee_tokens.pdf", 64 * 1024)) &&
               batch.running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(temporary) << "tebrio-batch ended, or took too long, before the "
                                  "temporary file had grown";
        batch.kill_now();
    }
    EXPECT_EQ(file_bytes(output), earlier_pdf_bytes());
    // The killed process could not remove its temporary file; it is the only thing left
    // beside the earlier file, and a later run is not disturbed by it.
    EXPECT_EQ(names_in(cards),
              (std::set<std::string>{"referee_tokens.pdf", temporary->filename().string()}));

    TempFolder small;
    fixture::good_championship().write(small / "meet.mdb");
    const CommandResult again = run_batch({(small / "meet.mdb").string(), output.string()});
    ASSERT_EQ(again.exit_status, 0) << again.err;
    EXPECT_EQ(file_bytes(output).substr(0, 5), "%PDF-");
    EXPECT_EQ(names_in(cards),
              (std::set<std::string>{"referee_tokens.pdf", temporary->filename().string()}));
}

}  // namespace
}  // namespace tebrio::test
