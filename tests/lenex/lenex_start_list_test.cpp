// Lenex start lists through the whole road: the cards a meet's .lef and .lxf give, in both
// orders, read from the records and from the finished PDF.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/utf8.h"
#include "specific_classes/config.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/referee_tokens/card_sheet.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/championship_db.h"
#include "support/lenex_file.h"
#include "support/pdf_words.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Two sessions. Event 1 (100 m freestyle, women, "Junior") is swum as heats, semi-finals and
// a final: heats and semi-finals agree in gender, style, category and phase. Event 2 has two
// unnamed age groups, event 3 is a mixed medley relay. One entry is not seeded yet.
const char* const kMeet = R"(<?xml version="1.0" encoding="UTF-8"?>
<LENEX version="3.0">
  <CONSTRUCTOR name="Meet manager" registration="Lugo" version="7">
    <CONTACT email="meet@example.org"/>
  </CONSTRUCTOR>
  <MEETS>
    <MEET name="Trofeo Cidade de Lugo" city="LUGO" nation="ESP">
      <SESSIONS>
        <SESSION number="1" date="2024-03-09">
          <EVENTS>
            <EVENT eventid="11" number="1" gender="F" round="PRE">
              <SWIMSTYLE distance="100" relaycount="1" stroke="FREE"/>
              <AGEGROUPS><AGEGROUP agegroupid="1" agemin="15" agemax="16" name="Junior"/></AGEGROUPS>
              <HEATS><HEAT heatid="101" number="1"/><HEAT heatid="102" number="2"/></HEATS>
            </EVENT>
            <EVENT eventid="12" number="2" gender="M">
              <SWIMSTYLE distance="200" relaycount="1" stroke="BACK"/>
              <AGEGROUPS>
                <AGEGROUP agegroupid="1" agemin="10" agemax="11"/>
                <AGEGROUP agegroupid="2" agemin="12" agemax="12" name=""/>
              </AGEGROUPS>
              <HEATS><HEAT heatid="121" number="1" agegroupid="2"/></HEATS>
            </EVENT>
            <EVENT eventid="13" number="3" gender="X" round="TIM">
              <SWIMSTYLE distance="50" relaycount="4" stroke="MEDLEY"/>
              <AGEGROUPS><AGEGROUP agegroupid="1" agemin="-1" agemax="-1"/></AGEGROUPS>
              <HEATS><HEAT heatid="131" number="1"/></HEATS>
            </EVENT>
          </EVENTS>
        </SESSION>
        <SESSION number="2" date="2024-03-10">
          <EVENTS>
            <EVENT eventid="21" number="1" gender="F" round="SEM" preveventid="11">
              <SWIMSTYLE distance="100" relaycount="1" stroke="FREE"/>
              <AGEGROUPS><AGEGROUP agegroupid="1" agemin="15" agemax="16" name="Junior"/></AGEGROUPS>
              <HEATS><HEAT heatid="201" number="1"/></HEATS>
            </EVENT>
            <EVENT eventid="22" number="1" gender="F" round="FIN" preveventid="21">
              <SWIMSTYLE distance="100" relaycount="1" stroke="FREE"/>
              <AGEGROUPS><AGEGROUP agegroupid="1" agemin="15" agemax="16" name="Junior"/></AGEGROUPS>
              <HEATS><HEAT heatid="221" number="1"/></HEATS>
            </EVENT>
          </EVENTS>
        </SESSION>
      </SESSIONS>
      <CLUBS>
        <CLUB code="LUG" clubid="5" name="Club Natación Lugo">
          <ATHLETES>
            <ATHLETE athleteid="1" license="123456" lastname="Núñez" firstname="María José" gender="F" birthdate="2008-05-01">
              <ENTRIES>
                <ENTRY eventid="11" heatid="102" lane="4" entrytime="00:01:02.50"/>
                <ENTRY eventid="21" heatid="201" lane="5"/>
                <ENTRY eventid="22" heatid="221" lane="3"/>
              </ENTRIES>
            </ATHLETE>
            <ATHLETE athleteid="2" license="234567" nameprefix="van den" lastname="Hoogenband" firstname="Pieter" gender="M" birthdate="2013-01-01">
              <ENTRIES>
                <ENTRY eventid="12" heatid="121" lane="2" agegroupid="1"/>
              </ENTRIES>
            </ATHLETE>
            <ATHLETE athleteid="3" license="345678" lastname="Otero" firstname="Xián" gender="M" birthdate="2012-07-30">
              <ENTRIES>
                <ENTRY eventid="12" heatid="121" lane="3"/>
                <ENTRY eventid="11" entrytime="NT"/>
              </ENTRIES>
            </ATHLETE>
          </ATHLETES>
          <RELAYS>
            <RELAY number="2" gender="X" agemin="-1" agemax="-1" agetotalmin="-1" agetotalmax="-1">
              <ENTRIES>
                <ENTRY eventid="13" heatid="131" lane="6">
                  <RELAYPOSITIONS>
                    <RELAYPOSITION number="2" athleteid="3"/>
                    <RELAYPOSITION number="1" athleteid="1"/>
                    <RELAYPOSITION number="-1" athleteid="2"/>
                    <RELAYPOSITION number="4" athleteid="4"/>
                    <RELAYPOSITION number="3" athleteid="2"/>
                  </RELAYPOSITIONS>
                </ENTRY>
              </ENTRIES>
            </RELAY>
          </RELAYS>
        </CLUB>
        <CLUB clubid="77" name="Escola de Natación Vigo">
          <ATHLETES>
            <ATHLETE athleteid="4" lastname="Castro" firstname="Antía" gender="F" birthdate="2009-02-02">
              <ENTRIES>
                <ENTRY eventid="11" heatid="101" lane="1"/>
                <ENTRY eventid="22" heatid="221" lane="4"/>
              </ENTRIES>
            </ATHLETE>
          </ATHLETES>
        </CLUB>
      </CLUBS>
    </MEET>
  </MEETS>
</LENEX>
)";

// The expected cards are put together from these pieces, each ending in the " | " that cards()
// puts between two lines of a card. The semi-final of event 21 shares this piece with the heats,
// because both are preliminary rounds on a card.
const std::string kPreliminary = "1.- 100m FREE FEM Junior (PRELIM) | ";
const std::string kFinal = "1.- 100m FREE FEM Junior (FINAL) | ";
// The age groups of event 12 have no names, so their ages stand in: 10 to 11 gives "10-11", while
// 12 to 12 gives a single "12". The entry in lane 2 names age group 1 itself, which outweighs the
// group 2 of its heat; the entry in lane 3 names none and takes the heat's. The event has no round
// and counts as a final.
const std::string kBack10 = "2.- 200m BACKSTSTROKE MAS 10-11 (FINAL) | ";
const std::string kBack12 = "2.- 200m BACKSTSTROKE MAS 12 (FINAL) | ";
// The two blanks after MIX enclose an empty category, since an age group of -1 to -1 sets no
// limits. On the relay's card the swimmers come in the order of their position numbers, not of the
// file, and the position -1 is left out.
const std::string kRelay = "3.- 4x50m STYLES MIX  (FINAL) | ";
const std::string kNunez = "123456 Núñez, María José (2008) | LUG Club Natación Lugo | ";
// Starts with a blank because this athlete has no license, which would stand in front of it. Her
// club has no code, so its clubid 77 is printed in that place.
const std::string kCastro = " Castro, Antía (2009) | 77 Escola de Natación Vigo | ";
const std::string kDay1 = "Lugo on march 9, 2024";
const std::string kDay2 = "Lugo on march 10, 2024";

// By event: number, then the round's place in the schedule, heat and lane.
const std::vector<std::string> kByEvent = {
    kPreliminary + "UNIT: 1 | LANE: 1 | " + kCastro + kDay1,
    kPreliminary + "UNIT: 2 | LANE: 4 | " + kNunez + kDay1,
    kPreliminary + "UNIT: 1 | LANE: 5 | " + kNunez + kDay2,  // the semi-final
    kFinal + "UNIT: 1 | LANE: 3 | " + kNunez + kDay2,
    kFinal + "UNIT: 1 | LANE: 4 | " + kCastro + kDay2,
    kBack10 +
        "UNIT: 1 | LANE: 2 | 234567 van den Hoogenband, Pieter (2013) | "
        "LUG Club Natación Lugo | " +
        kDay1,
    kBack12 + "UNIT: 1 | LANE: 3 | 345678 Otero, Xián (2012) | LUG Club Natación Lugo | " + kDay1,
    kRelay +
        "UNIT: 1 | LANE: 6 | Club Natación Lugo 2: Núñez, Otero, van den Hoogenband, "
        "Castro | LUG Club Natación Lugo | " +
        kDay1,
};

// Replaces the first occurrence only. A missing `from` throws, so that a test cannot go on with
// the text unchanged and pass for the wrong reason.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        throw std::logic_error("the fixture has no " + from);
    }
    return text.replace(at, from.size(), to);
}

// Gives the tests one road from a file to comparable text: lef writes the file, cards reads it and
// flattens every card to a line. referee_tokens_ is built from config_ and reader_ and so must be
// declared after them.
class LenexStartList : public ::testing::Test {
  protected:
    // Returns one string for each card, in the order of the collection, so a comparison checks
    // content and order together. In the tests below phase 0 keeps all rounds, 1 the finals and 2
    // the preliminary ones; sort order 1 goes by event and 0 by lane.
    std::vector<std::string> cards(const fs::path& file, int sort_order, int phase = 0) {
        // The bounds 0 and 999 take in all the events of these meets. An index without a matching
        // phase or sort order makes value() throw, so a mistyped number cannot pass unnoticed.
        const Collection collection = referee_tokens_.collect(
            file.string(), Choices{0, 999, phase_from_index(phase).value(),
                                   sort_order_from_index(sort_order).value()});
        std::vector<std::string> lines;
        for (const Token& token : collection.tokens) {
            const CardTexts texts = card_texts(token, "Lugo");
            lines.push_back(fmt::format("{} | {} | {} | {} | {} | {}", texts.event_line,
                                        texts.unit_line, texts.lane_line, texts.swimmer_line,
                                        texts.club_line, texts.date_line));
        }
        return lines;
    }
    // A second call with the same name writes over the first file, so a test that loops over
    // variants has to read each one before it writes the next.
    fs::path lef(const std::string& text, const std::string& name = "meet.lef") {
        const fs::path path = folder_ / name;
        fixture::write_text_file(path, text);
        return path;
    }

    test::TempFolder folder_;
    Config config_{test::built_program_folder().string()};
    MdbToolsReader reader_;
    RefereeTokens referee_tokens_{config_, reader_};
};

// The meet has nine entries, relay included. Athlete 3's entry in event 11 has neither heat nor
// lane, so eight cards are expected.
TEST_F(LenexStartList, EverySeededEntryIsOneCardInEitherOrder) {
    const fs::path file = lef(kMeet);
    EXPECT_EQ(cards(file, 1), kByEvent);
    // Here the lane comes first: the cards run through lanes 1, 2, 3, 3, 4, 4, 5 and 6. Two cards
    // of the same lane keep their order by event, so in lane 3 event 1 comes before event 2.
    EXPECT_THAT(cards(file, 0), ElementsAre(kByEvent[0], kByEvent[5], kByEvent[3], kByEvent[6],
                                            kByEvent[1], kByEvent[4], kByEvent[2], kByEvent[7]));
    // finals and timed finals; heats and semi-finals
    EXPECT_THAT(cards(file, 1, 1),
                ElementsAre(kByEvent[3], kByEvent[4], kByEvent[5], kByEvent[6], kByEvent[7]));
    EXPECT_THAT(cards(file, 1, 2), ElementsAre(kByEvent[0], kByEvent[1], kByEvent[2]));
}

TEST_F(LenexStartList, AZippedFileAndAFileOfResultsGiveTheSameCards) {
    const fs::path zipped = folder_ / "meet.lxf";
    // The other member must be passed over, and the ending .LEF must count in capitals too.
    fixture::write_lxf(zipped, {{"notes.txt", "not the start list"}, {"Meet.LEF", kMeet}});
    EXPECT_EQ(cards(zipped, 1), kByEvent);

    // Results name heat and lane the same way; a file of results has no entries.
    std::string results = kMeet;
    // Turns the entries into results by renaming the tags. The blank in "<ENTRY " lets the new
    // attribute go in right behind the element's name. Entries that close themselves have no end
    // tag, so "</ENTRY>" matches only the relay's.
    for (const auto& [from, to] :
         {std::pair{"<ENTRIES>", "<RESULTS>"}, std::pair{"</ENTRIES>", "</RESULTS>"},
          std::pair{"<ENTRY ", "<RESULT swimtime=\"NT\" "}, std::pair{"</ENTRY>", "</RESULT>"}}) {
        // Searching on from at + 1 comes to an end because no replacement contains the string it
        // replaces.
        for (std::size_t at = results.find(from); at != std::string::npos;
             at = results.find(from, at + 1)) {
            results.replace(at, std::string_view(from).size(), to);
        }
    }
    EXPECT_EQ(cards(lef(results, "results.lef"), 1), kByEvent);
}

TEST_F(LenexStartList, TheKindOfFileIsToldByItsContentNotItsName) {
    // A Lenex text under the name of a database; the second half of the test does the reverse.
    EXPECT_EQ(cards(lef(kMeet, "meet.mdb"), 1), kByEvent);

    fixture::ChampionshipDb db;
    db.championship("Campionato Galego", "LUGO")
        .club("LUG", "Club Natación Lugo")
        .registration(1, "123456", "Núñez", "María José", "F", "LUG", 2008)
        .phase("F", "100L", "ABS", 1, 1, 9, "03/04/2017")
        .result("F", "100L", "ABS", 1, 1, 2, 4);
    // The records are chosen to give the swimmer text of kNunez again: the same license, name,
    // year of birth and club. The date 03/04/2017 is read with the day first, so the card says
    // april 3, and the last two numbers of the result are its heat and lane.
    db.write(folder_ / "database.lef");
    EXPECT_THAT(cards(folder_ / "database.lef", 1),
                ElementsAre("9.- 100m FREE FEM ABS (FINAL) | UNIT: 2 | LANE: 4 | " + kNunez +
                            "Lugo on april 3, 2017"));
}

// Writes the same meet in four encodings, each of which must give the same cards as the UTF-8
// text.
TEST_F(LenexStartList, TheDeclaredEncodingIsRead) {
    // Every letter of the meet is one of Latin-1's, so each byte or unit is a code point.
    const auto encoded = [](const char* name, std::size_t unit, bool big_endian) {
        std::string text;
        if (unit == 2) {
            // The name "UTF-16" leaves the byte order open, so this mark is what tells the two
            // variants apart.
            text = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        }
        const std::string declared = fmt::format("encoding=\"{}\"", name);
        // The declaration is changed to match before the bytes are made; otherwise the file would
        // contradict itself.
        for (const char32_t c : utf8_decode(replaced(kMeet, "encoding=\"UTF-8\"", declared))) {
            const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
            // "ñ", U+00F1, becomes the byte F1 with one byte to a unit, 00 F1 in big-endian and F1
            // 00 in little-endian order. The braces build the string from single characters, so a
            // zero byte is kept and does not end it.
            text += unit == 1    ? std::string{low}
                    : big_endian ? std::string{high, low}
                                 : std::string{low, high};
        }
        return text;
    };
    for (const auto& [name, unit, big_endian] :
         {std::tuple{"ISO-8859-1", 1, false}, std::tuple{"windows-1252", 1, false},
          std::tuple{"UTF-16", 2, false}, std::tuple{"UTF-16", 2, true}}) {
        EXPECT_EQ(cards(lef(encoded(name, unit, big_endian)), 1), kByEvent)
            << name << (big_endian ? " big-endian" : "");
    }
}

// Follows the meet as far as the finished PDF and looks at its first and its last card, which
// between them fix the order and the places on the sheet.
TEST_F(LenexStartList, TheCardsArePrintedAndUnseededEntriesCounted) {
    const fs::path zipped = folder_ / "meet.lxf";
    fixture::write_lxf(zipped, {{"meet.lef", kMeet}});
    const fs::path pdf = folder_ / "cards.pdf";
    const GenerationSummary summary = referee_tokens_.report(
        zipped.string(), pdf.string(), Choices{.to_event = 999, .sort_order = SortOrder::by_event});
    // Athlete 3's entry in event 11, which has a time of "NT" but no heat and no lane.
    EXPECT_EQ(summary.unseeded_entries, 1u);

    const test::PdfContent content = test::read_pdf_words(pdf);
    // Four cards go on a page, so eight fill two. The test stops here if the number differs,
    // because the second page is read further down.
    ASSERT_EQ(content.pages, 2);
    // Half the width and half the height bound one card, a quarter of the page.
    const double w = content.page_width / 2;
    const double h = content.page_height / 2;
    const std::string first = test::words_in(content, 0, 0, 0, w, h);
    EXPECT_THAT(first, HasSubstr("Trofeo Cidade de Lugo"));
    EXPECT_THAT(first, HasSubstr("1.- 100m FREE FEM Junior (PRELIM)"));
    EXPECT_THAT(first, HasSubstr("Castro, Antía (2009)"));
    EXPECT_THAT(first, HasSubstr("77 Escola de Natación Vigo"));
    EXPECT_THAT(first, HasSubstr("Lugo on march 9, 2024"));
    // The relay is the last card by event, so it takes the quarter of the second page that lies
    // diagonally across from the first card's place.
    const std::string relay = test::words_in(content, 1, w, h, 2 * w, 2 * h);
    EXPECT_THAT(relay, HasSubstr("3.- 4x50m STYLES MIX (FINAL)"));
    EXPECT_THAT(relay, HasSubstr("LANE: 6"));
    EXPECT_THAT(relay, HasSubstr("Club Natación Lugo 2: Núñez, Otero, van den Hoogenband, Castro"));
}

}  // namespace
}  // namespace tebrio
