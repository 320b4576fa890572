// tebrio-batch's command line read into options: the forms an option may take, "--", the
// requests for help and the version, and every refusal naming what is wrong.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch_options.h"

namespace tebrio {
namespace {

using ::testing::HasSubstr;
using Request = BatchOptions::Request;

// The parser tests run tables of argument lists through parse_batch_options and compare either the
// options that come back or the text of the UsageError thrown. parsed lets that exception escape,
// so an unexpected refusal fails the test, while refusal turns it into a string to search. Table
// rows are announced with shown through SCOPED_TRACE, so a failure names its command line. The
// last test leaves the parser aside and checks the help and version texts.
BatchOptions parsed(const std::vector<std::string_view>& arguments) {
    return parse_batch_options(arguments);
}

// Only UsageError is caught. An exception of another type leaves this function and fails the test
// that called it.
std::string refusal(const std::vector<std::string_view>& arguments) {
    try {
        parse_batch_options(arguments);
    } catch (const UsageError& error) {
        return error.what();
    }
    // This text lacks the "tebrio-batch: " prefix that the refusal table demands, so a command
    // line accepted by mistake fails there instead of passing unnoticed.
    return "(accepted)";
}

std::string shown(const std::vector<std::string_view>& arguments) {
    std::string line;
    for (const std::string_view argument : arguments) {
        // The brackets keep blanks and empty arguments visible: "--from" followed by " 5" is shown
        // as " [--from] [ 5]".
        line += " [" + std::string(argument) + "]";
    }
    return line;
}

// The views point at string literals, which outlive the table. The options in expected are
// compared field by field, so a field that the loop doesn't name is not checked here.
struct Accepted {
    std::vector<std::string_view> arguments;
    BatchOptions expected;
};

// Fills in the fields the first table compares and leaves the rest, such as the request, the heats
// and the paper, at their defaults.
BatchOptions with(std::string database, std::string output, int from, int to, Phase phase,
                  SortOrder sort, bool skip = false,
                  ReaderRoad reader = ReaderRoad::platform_default) {
    BatchOptions options;
    options.database = std::move(database);
    options.output = std::move(output);
    // The values go in by position: first event, last event, phase, order. Both events are plain
    // ints, so swapping them would still compile and only the comparisons would show it.
    options.choices = Choices{from, to, phase, sort};
    options.skip_bad_rows = skip;
    options.reader = reader;
    return options;
}

constexpr Phase kAll = Phase::all;
constexpr SortOrder kByLane = SortOrder::by_lane;

TEST(BatchOptions, ReadsEveryFormOfACommandLineThatRuns) {
    // A row without range options expects events 0 to 99, although --to accepts values up to 999:
    // the default upper end is not the limit of the option. In the row "a", "--", "--" the first
    // "--" ends the options and the second is already the output path.
    const Accepted cases[] = {
        {{"meet.mdb", "out.pdf"}, with("meet.mdb", "out.pdf", 0, 99, kAll, kByLane)},
        {{"meet.mdb", "out.pdf", "--from", "5", "--to", "7", "--phase", "2", "--sort", "1"},
         with("meet.mdb", "out.pdf", 5, 7, Phase::preliminaries, SortOrder::by_event)},
        {{"--from=5", "--to=7", "--phase=2", "--sort=1", "meet.mdb", "out.pdf"},
         with("meet.mdb", "out.pdf", 5, 7, Phase::preliminaries, SortOrder::by_event)},
        // Options between the paths, the last of a repeated option counts.
        {{"meet.mdb", "--from", "3", "out.pdf", "--from", "4"},
         with("meet.mdb", "out.pdf", 4, 99, kAll, kByLane)},
        // The edges of every range, and leading zeros.
        {{"a", "b", "--from", "0", "--to", "999", "--phase", "0", "--sort", "0"},
         with("a", "b", 0, 999, kAll, kByLane)},
        {{"a", "b", "--from=007", "--to", "0999"}, with("a", "b", 7, 999, kAll, kByLane)},
        // A range that selects nothing is the window's business too, not a wrong command.
        {{"a", "b", "--from", "9", "--to", "2"}, with("a", "b", 9, 2, kAll, kByLane)},
        {{"a", "b", "--phase", "1"}, with("a", "b", 0, 99, Phase::finals, kByLane)},
        {{"--skip-bad-rows", "a", "b"}, with("a", "b", 0, 99, kAll, kByLane, true)},
        // Whether the road exists here is the program's business, not the command line's.
        {{"a", "--reader", "ado", "b"},
         with("a", "b", 0, 99, kAll, kByLane, false, ReaderRoad::ado)},
        {{"a", "b", "--reader=mdbtools"},
         with("a", "b", 0, 99, kAll, kByLane, false, ReaderRoad::mdbtools)},
        // "--" ends the options: paths that look like options are paths.
        {{"--", "--meet.mdb", "out.pdf"}, with("--meet.mdb", "out.pdf", 0, 99, kAll, kByLane)},
        {{"--from", "2", "--", "-meet.mdb", "--help"},
         with("-meet.mdb", "--help", 2, 99, kAll, kByLane)},
        {{"a", "--", "--"}, with("a", "--", 0, 99, kAll, kByLane)},
        // A lone "-" is a name, as in most tools; paths keep blanks and "=" as they are.
        {{"-", "out=1.pdf"}, with("-", "out=1.pdf", 0, 99, kAll, kByLane)},
        {{"my meet.mdb", "cards.pdf"}, with("my meet.mdb", "cards.pdf", 0, 99, kAll, kByLane)},
    };
    for (const Accepted& accepted : cases) {
        SCOPED_TRACE(shown(accepted.arguments));
        const BatchOptions options = parsed(accepted.arguments);
        // The request is compared with a constant because with() never sets it; these rows must
        // all end in a run, not in help or the version.
        EXPECT_EQ(options.request, Request::generate);
        // One comparison for each field makes a failure name the field that differs. An option
        // added to the first table needs its own line here, or its value goes unchecked.
        EXPECT_EQ(options.database, accepted.expected.database);
        EXPECT_EQ(options.output, accepted.expected.output);
        EXPECT_EQ(options.choices.from_event, accepted.expected.choices.from_event);
        EXPECT_EQ(options.choices.to_event, accepted.expected.choices.to_event);
        EXPECT_EQ(options.choices.phase, accepted.expected.choices.phase);
        EXPECT_EQ(options.choices.sort_order, accepted.expected.choices.sort_order);
        EXPECT_EQ(options.skip_bad_rows, accepted.expected.skip_bad_rows);
        EXPECT_EQ(options.reader, accepted.expected.reader);
    }
}

TEST(BatchOptions, ReadsTheHeatsThePaperAndTheCardsOfTheDay) {
    // The heat limits are optional because an absent limit and a limit of 0 are different answers:
    // "--heat-to 0" must give 0, while leaving it out must give nullopt. Comparing the optionals
    // checks both presence and value.
    const struct {
        std::vector<std::string_view> arguments;
        std::optional<int> from_heat, to_heat;
        bool empty_lanes, stacked;
        Paper paper;
    } cases[] = {
        // Without them, every heat, no card for an empty lane, unstacked A4.
        {{"a", "b"}, std::nullopt, std::nullopt, false, false, Paper::a4},
        {{"a", "b", "--heat-from", "3", "--heat-to=3"}, 3, 3, false, false, Paper::a4},
        {{"--heat-to", "0", "a", "b"}, std::nullopt, 0, false, false, Paper::a4},
        {{"a", "b", "--heat-from=999"}, 999, std::nullopt, false, false, Paper::a4},
        {{"a", "--empty-lanes", "b", "--stacked"},
         std::nullopt,
         std::nullopt,
         true,
         true,
         Paper::a4},
        {{"a", "b", "--paper", "letter"}, std::nullopt, std::nullopt, false, false, Paper::letter},
        {{"a", "b", "--paper=letter", "--paper=a4"},
         std::nullopt,
         std::nullopt,
         false,
         false,
         Paper::a4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.arguments));
        // The choices are taken by value because the BatchOptions they come from is a temporary
        // that ends with this statement.
        const Choices chosen = parsed(c.arguments).choices;
        EXPECT_EQ(chosen.from_heat, c.from_heat);
        EXPECT_EQ(chosen.to_heat, c.to_heat);
        EXPECT_EQ(chosen.empty_lanes, c.empty_lanes);
        EXPECT_EQ(chosen.stacked, c.stacked);
        EXPECT_EQ(chosen.paper, c.paper);
    }
}

TEST(BatchOptions, HelpAndVersionNeedNoPathsAndWinOverWhatFollows) {
    // The first of the two requests wins, so "--version --help" asks for the version. What follows
    // a request must not spoil it: after "--help" neither 5000, which is above the limit of 999,
    // nor the unknown --bogus is refused. A single path before "--help" is no error either, though
    // it would be without the request.
    const struct {
        std::vector<std::string_view> arguments;
        Request request;
    } cases[] = {
        {{"--help"}, Request::help},
        {{"-h"}, Request::help},
        {{"--version"}, Request::version},
        {{"meet.mdb", "--help"}, Request::help},
        {{"--help", "--from", "5000", "--bogus"}, Request::help},
        {{"--version", "--help"}, Request::version},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.arguments));
        EXPECT_EQ(parsed(c.arguments).request, c.request);
    }
    // After "--" they are paths.
    EXPECT_EQ(parsed({"--", "--help", "--version"}).request, Request::generate);
}

// Each part must occur somewhere in the message, in whatever order. This lets a row check two
// separate pieces, as "-meet.mdb" does with the unknown option and the hint to write "--
// -meet.mdb".
struct Refused {
    std::vector<std::string_view> arguments;
    std::vector<std::string> message_parts;
};

TEST(BatchOptions, RefusesAWrongCommandLineNamingTheArgument) {
    // A missing value and an empty one are told apart: a final "--from" needs a value, while
    // "--sort=" has one, quoted back as "". Numbers are bare digits within the range, so a sign, a
    // blank, a hexadecimal prefix or a decimal point is refused, and a number too large for an int
    // must be refused rather than wrap into the range. Names are matched with their case, so "ADO"
    // is not "ado".
    const Refused cases[] = {
        {{"a", "b", "--bogus"}, {"unknown option --bogus"}},
        {{"a", "b", "--fro", "1"}, {"unknown option --fro"}},
        {{"a", "b", "-x"}, {"unknown option -x"}},
        {{"-meet.mdb", "out.pdf"}, {"unknown option -meet.mdb", "-- -meet.mdb"}},
        {{"a", "b", "--from"}, {"option --from needs a value"}},
        {{"a", "b", "--sort="}, {"--sort takes a whole number from 0 to 1, not \"\""}},
        {{"a", "b", "--from", "1000"}, {"--from takes a whole number from 0 to 999, not \"1000\""}},
        {{"a", "b", "--to=-1"}, {"--to takes a whole number from 0 to 999, not \"-1\""}},
        // A value that begins with "-" still belongs to its option, as with getopt.
        {{"a", "b", "--from", "-1"}, {"--from takes a whole number", "\"-1\""}},
        {{"a", "b", "--phase", "3"}, {"--phase takes a whole number from 0 to 2, not \"3\""}},
        {{"a", "b", "--sort", "2"}, {"--sort takes a whole number from 0 to 1, not \"2\""}},
        {{"a", "b", "--from", "+5"}, {"not \"+5\""}},
        {{"a", "b", "--from", " 5"}, {"not \" 5\""}},
        {{"a", "b", "--from", "5 "}, {"not \"5 \""}},
        {{"a", "b", "--from", "5x"}, {"not \"5x\""}},
        {{"a", "b", "--from", "0x10"}, {"not \"0x10\""}},
        {{"a", "b", "--from", "2.0"}, {"not \"2.0\""}},
        {{"a", "b", "--from", "99999999999999999999"}, {"not \"99999999999999999999\""}},
        {{"a", "b", "--skip-bad-rows=yes"}, {"option --skip-bad-rows takes no value"}},
        {{"a", "b", "--stacked=1"}, {"option --stacked takes no value"}},
        {{"a", "b", "--empty-lanes=yes"}, {"option --empty-lanes takes no value"}},
        {{"a", "b", "--heat-from", "1000"},
         {"--heat-from takes a whole number from 0 to 999, not \"1000\""}},
        {{"a", "b", "--heat-to=x"}, {"--heat-to takes a whole number", "\"x\""}},
        {{"a", "b", "--paper", "A5"}, {"--paper takes a4 or letter, not \"A5\""}},
        {{"a", "b", "--paper="}, {"--paper takes a4 or letter, not \"\""}},
        {{"a", "b", "--paper"}, {"option --paper needs a value"}},
        {{"--help=1"}, {"option --help takes no value"}},
        {{"a", "b", "--reader", "jet"}, {"--reader takes ado or mdbtools, not \"jet\""}},
        {{"a", "b", "--reader=ADO"}, {"--reader takes ado or mdbtools, not \"ADO\""}},
        {{"a", "b", "--reader"}, {"option --reader needs a value"}},
        {{"a", "b", "c"}, {"one path too many: \"c\""}},
        {{"a", "b", "--", "c"}, {"one path too many: \"c\""}},
        {{}, {"the database and the PDF to write are missing"}},
        {{"--from", "1"}, {"the database and the PDF to write are missing"}},
        {{"meet.mdb"}, {"the PDF to write is missing"}},
    };
    for (const Refused& refused : cases) {
        SCOPED_TRACE(shown(refused.arguments));
        const std::string message = refusal(refused.arguments);
        EXPECT_THAT(message, ::testing::StartsWith("tebrio-batch: "));
        for (const std::string& part : refused.message_parts) {
            EXPECT_THAT(message, HasSubstr(part));
        }
        // Whatever the mistake, the message must also send the user to the help, with the command
        // in quotes.
        EXPECT_THAT(message, HasSubstr("\"tebrio-batch --help\""));
    }
}

TEST(BatchOptions, TheHelpNamesEveryOptionAndExitStatus) {
    const std::string usage = batch_usage();
    // The parts pin the layout as well as the words. An exit status is sought as a line break, two
    // blanks, the digit and two more blanks, so a digit elsewhere in the text doesn't count, and a
    // new indentation of the help must be followed here.
    for (const char* part :
         {"--from N", "--to N", "--phase N", "--sort N", "--heat-from N", "--heat-to N",
          "--empty-lanes", "--stacked", "--paper NAME", "--skip-bad-rows", "--reader ROAD",
          "-h, --help", "--version", "\n  --  ", "\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ",
          "tebrio-batch meet.mdb finals.pdf"}) {
        EXPECT_THAT(usage, HasSubstr(part));
    }
    // Searching backwards from position 0 can match only at the very start, so the result is 0
    // when the version begins with the program's name and a blank, and npos otherwise.
    EXPECT_EQ(batch_version().rfind("tebrio-batch ", 0), 0u);
}

}  // namespace
}  // namespace tebrio
