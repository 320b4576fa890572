// The real tebrio-batch on Lenex files: the demo championship's .lxf prints the very cards
// of its .mdb, entries not yet seeded are counted on standard error, and a file that breaks
// XML's rules or holds a value no card can print is refused with nothing written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "reliability/batch_support.h"
#include "support/lenex_file.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The variable is checked before it is used, because a path must not be built from a null pointer;
// the exception then tells whoever runs the test what to set.
fs::path examples() {
    const char* const source = std::getenv("TEBRIO_SOURCE_DIR");
    if (source == nullptr) {
        throw std::runtime_error("TEBRIO_SOURCE_DIR is not set");
    }
    return fs::path(source) / "examples";
}

// The "-" sends the text to standard output, where run_command picks it up. A failure throws
// instead of giving an empty string, since two empty texts would compare equal and let a
// comparison of PDFs pass.
std::string text_of(const fs::path& pdf) {
    const test::CommandResult text = test::run_command({"pdftotext", "-layout", pdf.string(), "-"});
    if (!text.succeeded()) {
        throw std::runtime_error("pdftotext: " + text.err);
    }
    return text.out;
}

// Prints the same championship from both kinds of file, in each of the two sort orders, and
// compares the text of the two PDFs. The second round writes over the files of the first, so both
// are read before the loop goes on.
TEST(LenexBatch, TheDemoStartListPrintsTheCardsOfTheDemoDatabase) {
    const test::TempFolder folder;
    for (const char* sort : {"0", "1"}) {
        const test::CommandResult lenex = test::run_batch(
            {(examples() / "demo.lxf").string(), (folder / "lenex.pdf").string(), "--sort", sort});
        ASSERT_TRUE(lenex.succeeded()) << lenex.err;
        EXPECT_EQ(lenex.err, "");
        const test::CommandResult access = test::run_batch(
            {(examples() / "demo.mdb").string(), (folder / "access.pdf").string(), "--sort", sort});
        ASSERT_TRUE(access.succeeded()) << access.err;
        const std::string cards = text_of(folder / "lenex.pdf");
        // Equal texts alone could also be equally empty, so one known line of the cards is looked
        // for first.
        EXPECT_THAT(cards, HasSubstr("XLV Campionato de España de Natación de Inverno Open"));
        EXPECT_EQ(cards, text_of(folder / "access.pdf")) << "sort " << sort;
    }
}

// Of the three entries in event 1 only the first has both heat and lane. The second has neither
// and the third has a heat but no lane, which makes one card and two entries left out.
TEST(LenexBatch, UnseededEntriesAreCountedOnStandardError) {
    const test::TempFolder folder;
    fixture::write_text_file(folder / "meet.lef", R"(<LENEX version="3.0"><MEETS>
<MEET name="Trofeo" city="LUGO"><SESSIONS><SESSION number="1" date="2024-03-09"><EVENTS>
<EVENT eventid="1" number="1" gender="F"><SWIMSTYLE distance="50" relaycount="1" stroke="FLY"/>
<HEATS><HEAT heatid="1" number="1"/></HEATS></EVENT></EVENTS></SESSION></SESSIONS>
<CLUBS><CLUB code="LUG" name="Club Natación Lugo"><ATHLETES>
<ATHLETE athleteid="1" lastname="Núñez" firstname="Uxía" gender="F" birthdate="2008-01-01">
<ENTRIES><ENTRY eventid="1" heatid="1" lane="4"/></ENTRIES></ATHLETE>
<ATHLETE athleteid="2" lastname="Otero" firstname="Iria" gender="F" birthdate="2008-01-01">
<ENTRIES><ENTRY eventid="1"/></ENTRIES></ATHLETE>
<ATHLETE athleteid="3" lastname="Souto" firstname="Noa" gender="F" birthdate="2008-01-01">
<ENTRIES><ENTRY eventid="1" heatid="1"/></ENTRIES></ATHLETE>
</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>)");
    const test::CommandResult run =
        test::run_batch({(folder / "meet.lef").string(), (folder / "cards.pdf").string()});
    ASSERT_TRUE(run.succeeded()) << run.err;
    // The exact text of the count is expected on standard output, below the line about the cards,
    // and standard error stays empty: entries without a place are no error.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(
        run.out,
        "Escribiuse 1 ficha en 1 folla.\nSen imprimir: 2 inscricións sen serie ou sen pista.\n");
    const std::string cards = text_of(folder / "cards.pdf");
    EXPECT_THAT(cards, HasSubstr("Núñez, Uxía"));
    EXPECT_THAT(cards, Not(HasSubstr("Otero")));
}

const char* const kMeet = R"(<?xml version="1.0" encoding="UTF-8"?>
<LENEX version="3.0">
  <MEETS>
    <MEET name="Trofeo Cidade de Lugo" city="LUGO">
      <SESSIONS>
        <SESSION number="1" date="2024-03-09">
          <EVENTS>
            <EVENT eventid="1" number="7" gender="F">
              <SWIMSTYLE distance="100" relaycount="1" stroke="BACK"/>
              <HEATS><HEAT heatid="1" number="1"/></HEATS>
            </EVENT>
          </EVENTS>
        </SESSION>
      </SESSIONS>
      <CLUBS>
        <CLUB code="LUG" name="Club Natación Lugo">
          <ATHLETES>
            <ATHLETE athleteid="1" lastname="Núñez" firstname="Uxía" birthdate="2008-01-01">
              <ENTRIES>
                <ENTRY eventid="1" heatid="1" lane="4"/>
              </ENTRIES>
            </ATHLETE>
          </ATHLETES>
        </CLUB>
      </CLUBS>
    </MEET>
  </MEETS>
</LENEX>
)";

// One change to kMeet and the complaint it must cause. `from` has to occur in kMeet, and its first
// occurrence is the one replaced. The message may be just the beginning of the real one, as it is
// looked for as a substring.
struct RefusedLenex {
    const char* name;
    std::string from;
    std::string to;
    // The message after the file's name; "{line}" stands for the line on which `to` starts.
    std::string message;
    // Turns the finished text into the bytes of the file. By default the UTF-8 of the literals
    // goes out as it is.
    std::function<std::string(const std::string&)> encode = [](const std::string& text) {
        return text;
    };
};

// Writes little-endian UTF-16, mark first and then the low byte of each unit: "<" becomes 3C 00
// and "ñ" becomes F1 00. A character from U+10000 up would need a surrogate pair, which is not
// made here.
std::string utf16_with_byte_order_mark(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char32_t c : utf8_decode(text)) {  // all of them below U+10000
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

TEST(LenexBatch, AFileThatBreaksXmlOrHoldsValuesNoCardCanPrintIsRefused) {
    const std::vector<RefusedLenex> cases = {
        {"attribute twice", R"(lane="4")", R"(lane="3" lane="7")",
         "non é XML ben formado: ENTRY na liña {line}: o atributo lane dáse dúas veces"},
        {"reference to NUL", "Núñez", "Nú&#0;ñez",
         "non é XML ben formado: ATHLETE na liña {line}: a referencia de carácter &#0; non designa "
         "ningún carácter que XML permita"},
        {"reference to a control", "Núñez", "N&#1;",
         "non é XML ben formado: ATHLETE na liña {line}: a referencia de carácter &#1; non"},
        {"reference to a non-character", "Núñez", "N&#xFFFE;",
         "non é XML ben formado: ATHLETE na liña {line}: a referencia de carácter &#xFFFE; non"},
        {"reference beyond Unicode", "Núñez", "N&#x110000;",
         "non é XML ben formado: ATHLETE na liña {line}: a referencia de carácter &#x110000; non"},
        {"undefined entity", "Núñez", "N&amp;&nosuch;",
         "non é XML ben formado: ATHLETE na liña {line}: a entidade &nosuch; non é ningunha de "
         "&amp; &lt; &gt; &quot; &apos;"},
        {"text after the root", "</LENEX>\n", "</LENEX>\n<LENEX/>\n",
         "non é XML ben formado: LENEX na liña 29: hai máis despois do final do elemento raíz"},
        {"8-bit bytes in US-ASCII", R"(encoding="UTF-8")", R"(encoding="US-ASCII")",
         "o seu texto non é US-ASCII válido (liña 16)"},
        {"byte order mark of UTF-16 under UTF-8", "<LENEX", "<LENEX",
         "declara a codificación \"UTF-8\", pero comeza coa marca de orde de bytes de UTF-16",
         utf16_with_byte_order_mark},
        {"event 1000", R"(number="7")", R"(number="1000")",
         "EVENT na liña {line}: o número 1000 está fóra de 0 a 999"},
        {"event -50", R"(number="7")", R"(number="-50")",
         "EVENT na liña {line}: o número -50 está fóra de 0 a 999"},
        {"distance -50", R"(distance="100")", R"(distance="-50")",
         "SWIMSTYLE na liña {line}: a distancia -50 non é unha lonxitude en metros"},
        {"30 February", R"(date="2024-03-09")", R"(date="2024-02-30")",
         "SESSION na liña {line}: a data \"2024-02-30\" non é unha data AAAA-MM-DD"},
    };
    // One folder serves all the cases. Both files are written anew in each round, so no case sees
    // what an earlier one left in them.
    const test::TempFolder folder;
    const fs::path pdf = folder / "cards.pdf";
    const fs::path lef = folder / "meet.lef";
    for (const RefusedLenex& refused : cases) {
        // Adds the name of the case to each failure reported in this round, which would otherwise
        // not tell the cases apart.
        SCOPED_TRACE(refused.name);
        std::string text = kMeet;
        const std::size_t at = text.find(refused.from);
        // Ends the whole test, later cases included, because without a match the replacement below
        // would have no valid position.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, refused.from.size(), refused.to);
        const auto line =
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
        std::string message = refused.message;
        if (const std::size_t mark = message.find("{line}"); mark != std::string::npos) {
            message.replace(mark, 6, std::to_string(line));
        }
        test::write_bytes(lef, refused.encode(text));
        // Puts a PDF with known bytes in place, so that the check after the run can tell an
        // untouched file from one that was emptied, replaced or deleted.
        test::write_bytes(pdf, test::earlier_pdf_bytes());

        const test::CommandResult run = test::run_batch({lef.string(), pdf.string()});
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(test::last_line(run.err), HasSubstr("Non se pode ler o ficheiro Lenex \"" +
                                                        lef.string() + "\": " + message));
        EXPECT_EQ(test::file_bytes(pdf), test::earlier_pdf_bytes());
        // With exactly these two names left, the refused run has left no temporary file in the
        // folder either.
        EXPECT_EQ(test::names_in(folder.path()), (std::set<std::string>{"cards.pdf", "meet.lef"}));
    }
}

}  // namespace
}  // namespace tebrio
