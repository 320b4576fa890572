// The Windows command line that hands each argument over unchanged. Everywhere: the line
// itself for a table of awkward arguments. On Windows also: Windows' own splitting of each
// line gives the arguments back (the child-process tests then check the same through a
// real child).

#include "platform/process/command_line.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include "platform/wide_text.h"
#endif

namespace tebrio {
namespace {

struct Case {
    std::vector<std::string> arguments;  // after the program's name
    std::string line;                    // what follows the quoted name and a space
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {{"plain"}, "plain"},
        {{"a b"}, "\"a b\""},
        {{""}, "\"\""},
        {{"", "x", ""}, "\"\" x \"\""},
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {{"\""}, "\"\\\"\""},
        // Backslashes stand for themselves except before a quote.
        {{"C:\\dir\\"}, "C:\\dir\\"},
        {{"a\\\\b"}, "a\\\\b"},
        {{"C:\\Program Files\\"}, "\"C:\\Program Files\\\\\""},
        {{"a\\\"b"}, "\"a\\\\\\\"b\""},
        {{"\\\\\" x"}, "\"\\\\\\\\\\\" x\""},
        {{"tab\there", "line\nbreak"}, "\"tab\there\" \"line\nbreak\""},
        // Nothing is syntax without a shell.
        {{"%PATH%", "a&b|c<d>e^f", "*?"}, "%PATH% a&b|c<d>e^f *?"},
        {{"C:\\Campionatos\\Natación 2026\\campionato.mdb", "España", "日本"},
         "\"C:\\Campionatos\\Natación 2026\\campionato.mdb\" España 日本"},
    };
    return table;
}

const std::string kProgram = "C:\\Program Files\\Tebrio\\mdbtools\\mdb-sql.exe";

std::vector<std::string> with_program(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {kProgram};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

TEST(WindowsCommandLine, QuotesOnlyWhatNeedsItByTheRulesOfTheSplitting) {
    for (const Case& c : cases()) {
        EXPECT_EQ(windows_command_line(with_program(c.arguments)), "\"" + kProgram + "\" " + c.line)
            << c.line;
    }
    EXPECT_EQ(windows_command_line({"mdb-sql"}), "\"mdb-sql\"");
}

TEST(WindowsCommandLine, AProgramNameWithAQuoteIsRefused) {
    EXPECT_THROW(windows_command_line({"mdb\"sql", "x"}), std::invalid_argument);
}

#ifdef _WIN32
TEST(WindowsCommandLine, WindowsSplitsEachLineBackIntoTheSameArguments) {
    for (const Case& c : cases()) {
        const std::vector<std::string> argv = with_program(c.arguments);
        const std::wstring line = wide_text(windows_command_line(argv));
        int count = 0;
        wchar_t** split = ::CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(split, nullptr);
        std::vector<std::string> back;
        for (int i = 0; i < count; ++i) {
            back.push_back(utf8_text(split[i]));
        }
        ::LocalFree(split);
        EXPECT_EQ(back, argv) << c.line;
    }
}
#endif

}  // namespace
}  // namespace tebrio
