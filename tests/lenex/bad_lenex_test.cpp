// Lenex files that cannot be printed: each fails with a message naming the file and, inside
// it, the element and its line; no PDF is written and an earlier one stays as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "specific_classes/config.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/lenex/lenex_xml.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/lenex_file.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A meet that prints two cards: one for the swimmer's entry in event 11, one for the relay's in
// event 12. The cases below cut their `from` strings out of this text, blanks and line ends
// included, so a change of layout here can make spoilt throw or move a replacement to another
// element.
const char* const kGood = R"(<?xml version="1.0" encoding="UTF-8"?>
<LENEX version="3.0">
  <MEETS>
    <MEET name="Trofeo Cidade de Lugo" city="LUGO" nation="ESP">
      <SESSIONS>
        <SESSION number="1" date="2024-03-09">
          <EVENTS>
            <EVENT eventid="11" number="1" gender="F" round="FIN">
              <SWIMSTYLE distance="100" relaycount="1" stroke="FREE"/>
              <HEATS><HEAT heatid="101" number="1"/></HEATS>
            </EVENT>
            <EVENT eventid="12" number="2" gender="X">
              <SWIMSTYLE distance="50" relaycount="4" stroke="FREE"/>
              <HEATS><HEAT heatid="121" number="1"/></HEATS>
            </EVENT>
          </EVENTS>
        </SESSION>
      </SESSIONS>
      <CLUBS>
        <CLUB code="LUG" name="Club Natación Lugo">
          <ATHLETES>
            <ATHLETE athleteid="1" lastname="Núñez" firstname="Uxía" gender="F" birthdate="2008-05-01">
              <ENTRIES>
                <ENTRY eventid="11" heatid="101" lane="4"/>
              </ENTRIES>
            </ATHLETE>
          </ATHLETES>
          <RELAYS>
            <RELAY number="1" gender="X">
              <ENTRIES>
                <ENTRY eventid="12" heatid="121" lane="3">
                  <RELAYPOSITIONS><RELAYPOSITION number="1" athleteid="1"/></RELAYPOSITIONS>
                </ENTRY>
              </ENTRIES>
            </RELAY>
          </RELAYS>
        </CLUB>
      </CLUBS>
    </MEET>
  </MEETS>
</LENEX>
)";

// The good file with `from` replaced by `to`, and the line on which `to` then starts.
struct Spoilt {
    std::string text;
    std::size_t line;
};
Spoilt spoilt(const std::string& from, const std::string& to) {
    std::string text = kGood;
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        throw std::logic_error("the good file has no " + from);
    }
    text.replace(at, from.size(), to);
    return {text, static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n')) + 1};
}

// One file that must be refused. The name also becomes the test's name, so two names must still
// differ once their punctuation is turned into underscores.
struct BadLenex {
    const char* name;
    std::function<void(const fs::path&)> write;
    // "{line}" stands for the line the spoilt element starts on.
    std::vector<std::string> message_parts;
    // Stays 0 for the cases whose messages hold no "{line}".
    std::size_t line = 0;
};

// The text is captured by value, because the function runs long after the local Spoilt it came
// from is gone.
std::function<void(const fs::path&)> as_lef(std::string text) {
    return [text](const fs::path& path) { fixture::write_text_file(path, text); };
}

// Builds the list while gtest registers the tests, before the first one runs. A `from` that kGood
// lacks therefore shows up at start-up and not as the failure of a single case.
std::vector<BadLenex> bad_files() {
    std::vector<BadLenex> cases;
    // Ties the spoilt text to the line its replacement starts on, so no case has to write that
    // number down and lines may be added to kGood freely.
    const auto at_line = [&](const char* name, const std::string& from, const std::string& to,
                             std::vector<std::string> parts) {
        const Spoilt file = spoilt(from, to);
        cases.push_back({name, as_lef(file.text), std::move(parts), file.line});
    };
    at_line("unknown event", R"(<ENTRY eventid="11")", R"(<ENTRY eventid="99")",
            {"ENTRY at line {line}: eventid 99 names no event of the meet"});
    at_line("unknown heat", R"(heatid="101" lane="4")", R"(heatid="999" lane="4")",
            {"ENTRY at line {line}: heatid 999 names no heat of the meet"});
    // Heat 121 does exist, but under event 12: the reference can be resolved and still has to be
    // refused.
    at_line("heat of another event", R"(heatid="101" lane="4")", R"(heatid="121" lane="4")",
            {"ENTRY at line {line}: heatid 121 is a heat of event 12, not of event 11"});
    at_line("unknown relay swimmer", R"(<RELAYPOSITION number="1" athleteid="1"/>)",
            R"(<RELAYPOSITION number="1" athleteid="42"/>)",
            {"RELAYPOSITION at line {line}: athleteid 42 names no athlete of the meet"});
    at_line("lane not a number", R"(lane="4")", R"(lane="A")",
            {"ENTRY at line {line}: lane \"A\" is not a number"});
    at_line("unknown age group", R"(lane="4")", R"(lane="4" agegroupid="7")",
            {"ENTRY at line {line}: agegroupid 7 names no age group of event 11"});
    at_line("stroke outside the five styles", R"(stroke="FREE"/>)", R"(stroke="UNKNOWN"/>)",
            {"SWIMSTYLE at line {line}: stroke \"UNKNOWN\" is none of FREE, FLY, BREAST, BACK, "
             "MEDLEY"});
    at_line("session date", R"(date="2024-03-09")", R"(date="09/03/2024")",
            {"SESSION at line {line}: date \"09/03/2024\" is not a date YYYY-MM-DD"});
    at_line("event without number", R"(eventid="11" number="1")", R"(eventid="11")",
            {"EVENT at line {line}: the attribute number is missing"});
    at_line("entity expansion", "<LENEX version",
            "<!DOCTYPE LENEX [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>\n"
            "<LENEX version",
            {"it declares a document type at line {line}"});
    at_line("external entity", "<LENEX version",
            "<!DOCTYPE LENEX SYSTEM \"file:///etc/passwd\">\n<LENEX version",
            {"it declares a document type at line {line}"});
    // The text now ends right after the end tag of MEET, with MEETS and LENEX still open. No line
    // follows that tag, so the place where the file ends is also the line on which `to` starts.
    at_line("cut short", "    </MEET>\n  </MEETS>\n</LENEX>\n", "    </MEET>",
            {"it is not well-formed XML: MEETS at line {line}: the file ends before its XML is "
             "complete"});
    at_line("end tag of another element", "</ATHLETES>", "</ATHLETE>",
            {"it is not well-formed XML: ATHLETES at line {line}: the end tag ATHLETE does not "
             "close it"});
    // Eight elements, from LENEX down to ENTRIES, are open already, so kMaxXmlDepth more of them
    // pass the limit whatever its value. They stand on one line, which keeps {line} right for
    // whichever X is refused. The doubled braces leave a plain {line} after fmt::format.
    at_line("nested too deep", "<ENTRIES>",
            "<ENTRIES>" +
                [] {
                    std::string deep;
                    for (std::size_t i = 0; i < kMaxXmlDepth; ++i) {
                        deep += "<X>";
                    }
                    return deep;
                }(),
            {fmt::format("X at line {{line}}: the elements are nested more than {} deep",
                         kMaxXmlDepth)});
    // An XML declaration counts as one only at the very start of the file; a single blank before
    // it is enough to spoil it.
    at_line("declaration after blanks", "<?xml", " <?xml",
            {"it is not well-formed XML at line 1: an XML declaration that is not at the very "
             "beginning of the file"});
    at_line("byte order mark of UTF-8 under another encoding",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"",
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"",
            {"it declares the encoding \"ISO-8859-1\", but it begins with the byte order mark of "
             "UTF-8"});
    // The bytes FA and F1 are ú and ñ in ISO-8859-1 and no valid sequence in UTF-8. The literal is
    // split because a hex escape takes every hex digit that follows: unsplit, the e of "ez" would
    // become part of \xF1.
    at_line("invalid UTF-8", "Núñez",
            "N\xFA\xF1"
            "ez",
            {"its text is not valid UTF-8 (line {line})"});
    at_line("unknown encoding", "encoding=\"UTF-8\"", "encoding=\"X-NO-SUCH-CODE\"",
            {"it declares the encoding \"X-NO-SUCH-CODE\", which cannot be read"});
    cases.push_back({"not Lenex",
                     as_lef("<?xml version=\"1.0\"?>\n<html><body/></html>\n"),
                     {"it is XML, but its root element is html, not LENEX"}});
    cases.push_back({"no meet",
                     as_lef("<LENEX version=\"3.0\"><MEETS/></LENEX>"),
                     {"it holds no meet (no element MEET)"}});
    cases.push_back({"ZIP without a .lef",
                     [](const fs::path& path) {
                         // The first member is a good start list in all but its name, so the
                         // missing .lef ending alone must cause the failure.
                         fixture::write_lxf(path, {{"meet.xml", kGood}, {"readme.txt", "hi"}});
                     },
                     {"the ZIP archive holds no .lef file"}});
    cases.push_back({"ZIP with two .lef",
                     [](const fs::path& path) {
                         // Both members are good, so the message can only come from there being
                         // two of them.
                         fixture::write_lxf(path, {{"a.lef", kGood}, {"b.lef", kGood}});
                     },
                     {"the archive holds more than one .lef file"}});
    cases.push_back({"ZIP bomb",
                     [](const fs::path& path) {
                         // 65 MB of blanks pack into a few dozen kilobytes.
                         std::string huge = kGood;
                         // Fills up to exactly 65 MB, one above the limit. XML allows blanks after
                         // the root element, so nothing but the size is wrong with this file.
                         huge.append((std::size_t{65} << 20) - huge.size(), ' ');
                         fixture::write_lxf(path, {{"meet.lef", huge}});
                     },
                     {"its .lef file unpacks to more than 64 MB"}});
    cases.push_back({"ZIP cut short",
                     [](const fs::path& path) {
                         fixture::write_lxf(path, {{"meet.lef", kGood}});
                         // The directory of a ZIP archive stands at its end, so the first half has
                         // lost it.
                         fs::resize_file(path, fs::file_size(path) / 2);
                     },
                     {"the ZIP archive is damaged or cut short"}});
    return cases;
}

void PrintTo(const BadLenex& bad, std::ostream* out) {
    *out << bad.name;
}

// referee_tokens_ is built from config_ and reader_, and members are initialised in the order of
// their declaration, so it has to stay below both.
class BadLenexTest : public ::testing::TestWithParam<BadLenex> {
  protected:
    test::TempFolder folder_;
    Config config_{test::built_program_folder().string()};
    MdbToolsReader reader_;
    RefereeTokens referee_tokens_{config_, reader_};
};

// Runs each case against a folder that already holds a PDF, then checks three things: the text of
// the failure, the bytes of that PDF and the names in the folder.
TEST_P(BadLenexTest, FailsNamingTheElementAndWritesNothing) {
    const BadLenex& bad = GetParam();
    // The name is the same for plain XML and for archives, since the content decides how a file is
    // read.
    const fs::path input = folder_ / "meet.lxf";
    bad.write(input);
    const fs::path pdf = folder_ / "cards.pdf";
    fixture::write_text_file(pdf, "%PDF-1.5 the cards printed before");
    try {
        referee_tokens_.report(input.string(), pdf.string(), Choices{.to_event = 999});
        // FAIL leaves the function at once, so the checks after the try block are skipped when
        // nothing was thrown. An exception of another type is not caught here and is reported by
        // gtest as a failure too.
        FAIL() << "no failure";
    } catch (const GenerationError& failure) {
        const std::string message = failure.what();
        EXPECT_THAT(message,
                    HasSubstr(fmt::format("Cannot read the Lenex file \"{}\": ", input.string())));
        for (std::string part : bad.message_parts) {
            if (const std::size_t at = part.find("{line}"); at != std::string::npos) {
                part.replace(at, 6, std::to_string(bad.line));
            }
            EXPECT_THAT(message, HasSubstr(part));
        }
    }
    std::ifstream earlier(pdf, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}),
              "%PDF-1.5 the cards printed before");
    // A temporary file left behind by the failed run would show up in this list. The names are
    // sorted because a directory is iterated in no particular order.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cards.pdf", "meet.lxf"}));
}

INSTANTIATE_TEST_SUITE_P(Files, BadLenexTest, ::testing::ValuesIn(bad_files()),
                         [](const ::testing::TestParamInfo<BadLenex>& info) {
                             std::string name = info.param.name;
                             // gtest takes only letters, digits and underscores in such a name:
                             // "ZIP without a .lef" becomes "ZIP_without_a__lef". The cast is
                             // there because isalnum is undefined for a negative char.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

// The control for the cases above: if kGood itself were refused, they could fail for a reason
// other than the one change each of them makes.
TEST(LenexReader, TheGoodFileOfTheseCasesPrints) {
    test::TempFolder folder;
    Config config{test::built_program_folder().string()};
    MdbToolsReader reader;
    RefereeTokens referee_tokens{config, reader};
    fixture::write_text_file(folder / "meet.lef", kGood);
    EXPECT_EQ(referee_tokens.collect((folder / "meet.lef").string(), Choices{.to_event = 999})
                  .tokens.size(),
              2u);
}

}  // namespace
}  // namespace tebrio
