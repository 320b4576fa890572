// The built program as a user starts it: its console lines, its exit status, the
// single-instance guard across processes and the program folder behind a symbolic link.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "gui/program_process.h"
#include "platform/translate.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// "wx" and the toolkit's version, twice, and nothing else.
void expect_start_lines_only(const std::string& out) {
    EXPECT_TRUE(std::regex_match(out, std::regex("(wx [0-9]+\\.[0-9]+\\.[0-9]+)\n\\1\n"))) << out;
}

std::map<std::string, int> geometry_of(const std::string& window) {
    std::map<std::string, int> values;
    std::istringstream lines(xdotool({"getwindowgeometry", "--shell", window}));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
        }
    }
    return values;
}

std::string name_of(const std::string& window) {
    std::string name = xdotool({"getwindowname", window});
    while (!name.empty() && name.back() == '\n') {
        name.pop_back();
    }
    return name;
}

class Program : public testing::Test {
  protected:
    const TempFolder home_;
    const TempFolder console_;
};

class TerminationRequest : public Program, public testing::WithParamInterface<int> {};

TEST_P(TerminationRequest, EndsTheRunningProgramWithStatusZeroAndNoFurtherOutput) {
    ProgramProcess program(built_program(), home_.path(), "/", console_.path());
    ASSERT_TRUE(program.wait_for_window(60s)) << program.err();
    program.signal(GetParam());
    EXPECT_EQ(program.wait_for_exit(30s), 0);
    expect_start_lines_only(program.out());
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationRequest, testing::Values(SIGTERM, SIGINT, SIGHUP));

// A start that cannot reach the display is a failure to the caller, with the toolkit's
// reason, while a second start refused is not (below).
TEST_F(Program, WithoutADisplayEndsWithStatusOneAndTheToolkitsReason) {
    ProgramProcess program(built_program(), home_.path(), "/", console_.path(), {"DISPLAY="});
    EXPECT_EQ(program.wait_for_exit(30s), 1);
    EXPECT_NE(program.err().find("Unable to initialize"), std::string::npos) << program.err();
    expect_start_lines_only(program.out());
}

TEST_F(Program, CloseButtonEndsItWithStatusZero) {
    ProgramProcess program(built_program(), home_.path(), "/", console_.path());
    const auto window = program.wait_for_window(60s);
    ASSERT_TRUE(window) << program.err();
    std::map<std::string, int> geometry = geometry_of(*window);
    ASSERT_EQ(geometry["WIDTH"], 479);
    // The designed 406 and the 110 of the rows for paper, empty lanes and stacking.
    ASSERT_EQ(geometry["HEIGHT"], 516);
    // Close sits in the bottom right corner, 5 px in from both edges.
    const int x = geometry["WIDTH"] - 5 - 12;
    const int y = geometry["HEIGHT"] - 5 - 10;
    // A click that comes before the window has finished its first drawing is not seen, so
    // it is given again until the program ends.
    std::optional<int> status;
    for (int attempt = 0; attempt < 20 && !status; ++attempt) {
        xdotool(
            {"mousemove", "--window", *window, std::to_string(x), std::to_string(y), "click", "1"});
        status = program.wait_for_exit(1s);
    }
    EXPECT_EQ(status, 0) << program.err();
    expect_start_lines_only(program.out());
}

// The second program is the same file, or a copy in a folder of its own: the guard's name
// does not depend on the folder.
class SecondStart : public Program, public testing::WithParamInterface<bool> {};

TEST_P(SecondStart, IsRefusedWithAMessageAndStatusZeroWhileTheFirstRunsOn) {
    const bool copy = GetParam();
    const TempFolder elsewhere;
    fs::path second_program = built_program();
    if (copy) {
        second_program = elsewhere / "tebrio";
        fs::copy_file(built_program(), second_program);
    }
    ProgramProcess first(built_program(), home_.path(), "/", console_.path());
    const auto first_window = first.wait_for_window(60s);
    ASSERT_TRUE(first_window) << first.err();

    ProgramProcess second(second_program, home_.path(), "/", console_.path());
    const auto message_box = second.wait_for_window(60s);
    ASSERT_TRUE(message_box) << second.err();
    // The copy has no catalogue beside it, so its caption stays as written.
    std::string caption = "ERROR";
    if (!copy) {
        install_catalogue("gl");  // the tests run in the program folder
        caption = tr("ERROR");
    }
    EXPECT_EQ(name_of(*message_box), caption);
    xdotool({"windowfocus", "--sync", *message_box});
    xdotool({"key", "--clearmodifiers", "Return"});
    EXPECT_EQ(second.wait_for_exit(30s), 0) << second.err();
    expect_start_lines_only(second.out());

    EXPECT_TRUE(first.running());
    EXPECT_NE(windows_of(first.pid()).find(*first_window), std::string::npos);
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait_for_exit(30s), 0);
    expect_start_lines_only(first.out());
}

INSTANTIATE_TEST_SUITE_P(Copies, SecondStart, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "CopyInAnotherFolder" : "SameProgram";
                         });

TEST_F(Program, StartedThroughALinkFromElsewhereWorksInTheTargetsFolder) {
    const TempFolder links;
    const TempFolder somewhere;
    const fs::path link = links / "tebrio";
    fs::create_symlink(built_program(), link);
    ProgramProcess program(link, home_.path(), somewhere.path(), console_.path());
    const auto window = program.wait_for_window(60s);
    ASSERT_TRUE(window) << program.err();
    const fs::path cwd = fs::read_symlink("/proc/" + std::to_string(program.pid()) + "/cwd");
    EXPECT_EQ(cwd, fs::canonical(built_program()).parent_path());
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_for_exit(30s), 0);
}

}  // namespace
}  // namespace tebrio::test
