// The derived texts of the token records, untranslated (no catalogue is installed here).

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/text_case.h"
#include "specific_classes/referee_tokens/records.h"
#include "specific_classes/referee_tokens/title_case.h"

namespace tebrio {
namespace {

const Club kClub{Value("C1"), Value("Club Natación")};

Person person(std::string surname, std::string name) {
    return Person{Value("L1"), std::move(name), std::move(surname),
                  Value("F"),  kClub,           Value("2001")};
}

Event event(std::string gender, std::string code, Value category, std::int64_t phase = 1,
            std::string date = "04/03/2017") {
    return Event{std::move(gender), std::move(code), std::move(category), phase, 1, 7,
                 std::move(date)};
}

TEST(FullName, CutsBothPartsOnceTheLengthsReach32Characters) {
    const struct {
        std::string surname, name, expected;
    } cases[] = {
        // sum 31: whole, 33 characters printed
        {std::string(25, 'S'), "Nnnnnn", std::string(25, 'S') + ", Nnnnnn"},
        // sum 32 (26 + 6): the family name is cut to 20
        {std::string(26, 'S'), "Nnnnnn", std::string(20, 'S') + ", Nnnnnn"},
        // sum 33
        {std::string(27, 'S'), "Nnnnnn", std::string(20, 'S') + ", Nnnnnn"},
        // 20 + 12: neither part is longer than its cut
        {std::string(20, 'S'), std::string(12, 'N'),
         std::string(20, 'S') + ", " + std::string(12, 'N')},
        // 10 + 22: only the given name is cut
        {std::string(10, 'S'), std::string(22, 'N'),
         std::string(10, 'S') + ", " + std::string(12, 'N')},
        // characters, not bytes: 26 accented characters are 52 bytes
        {"Núñez", "María José", "Núñez, María José"},
        {"Ñúñéz Viñas Łukaszewicz Óíáé", "Ána",  // 28 + 3 = 31: whole
         "Ñúñéz Viñas Łukaszewicz Óíáé, Ána"},
        {"Ñúñéz Viñas Łukaszewicz Óíáéú", "Ána",  // 29 + 3 = 32: cut to 20 characters
         "Ñúñéz Viñas Łukaszew, Ána"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(person(c.surname, c.name).full_name(), c.expected)
            << c.surname << " / " << c.name;
    }
}

TEST(EventDesc, BuildsTheDescriptionFromOrderDistanceStyleGenderAndCategory) {
    const struct {
        Event event;
        std::string expected;
    } cases[] = {
        {event("X", "400S", Value("JUN")), "7.- 400m STYLES MIX JUN"},
        {event("Q", "100E", Value("JUN")), "7.- 100m BACKSTSTROKE  JUN"},
        {event("F", "50L", Value("ABS")), "7.- 50m FREE FEM ABS"},
        {event("M", "200M", Value(std::int64_t{3})), "7.- 200m BUTTERFLY MAS 3"},
        {event("M", "100B", Value()),
         "7.- 100m BREASTSTROKE MAS "},  // empty category: ends in a blank
        {event("F", "B", Value("INF")), "7.- m BREASTSTROKE FEM INF"},  // one letter: no distance
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.event.event_desc(), c.expected);
    }
}

TEST(EventDesc, AnEventCodeWithoutStyleLetterIsAFaultOfTheRecordWithItsPlace) {
    const RecordPlace place{"phase", 3, "F.100X.ABS.1", "phase row 3 (event F.100X.ABS.1)"};
    for (const std::string code : {"100X", "100l", ""}) {
        const Event e("F", code, Value("ABS"), 1, 1, 7, "04/03/2017", place);
        EXPECT_FALSE(e.style) << code;
        ASSERT_TRUE(e.fault) << code;
        EXPECT_EQ(e.fault->table, "phase");
        EXPECT_EQ(e.fault->row, 3u);
        EXPECT_EQ(e.fault->key, "F.100X.ABS.1");
        EXPECT_EQ(e.fault->message.rfind("phase row 3 (event F.100X.ABS.1): ", 0), 0u)
            << e.fault->message;
        EXPECT_NE(e.fault->message.find("style letters L, M, B, E, S"), std::string::npos);
        // The record is still read as it stands, with no style word.
        EXPECT_EQ(e.day(), 4);
    }
}

TEST(EventFault, TheEventCodeIsReportedBeforeTheDateAndAPrintableEventHasNone) {
    EXPECT_NE(event("F", "100X", Value(), 1, "4/3/2017").fault->message.find("event code"),
              std::string::npos);
    EXPECT_FALSE(event("F", "100L", Value()).fault);
    EXPECT_FALSE(event("F", "100L", Value(), 1, "").fault);
}

TEST(EventWords, PhaseAndGenderWordsAreExactMatches) {
    EXPECT_EQ(event("F", "50L", Value(), 1).phase_desc(), "FINAL");
    EXPECT_EQ(event("F", "50L", Value(), 2).phase_desc(), "PRELIM");
    EXPECT_EQ(event("F", "50L", Value(), 3).phase_desc(), "");
    EXPECT_EQ(event("F", "50L", Value()).gender_desc(), "FEM");
    EXPECT_EQ(event("M", "50L", Value()).gender_desc(), "MAS");
    EXPECT_EQ(event("X", "50L", Value()).gender_desc(), "MIX");
    EXPECT_EQ(event("f", "50L", Value()).gender_desc(), "");
}

TEST(EventDate, ReadsDayMonthAndYearByCharacterPosition) {
    const struct {
        std::string date;
        std::optional<int> day;
        std::string month, year;
    } cases[] = {
        {"04/03/2017", 4, "march", "2017"},
        {"31/12/17", 31, "december", "17"},             // eight characters: two-digit year
        {"05/01/2018 10:30:00", 5, "january", "2018"},  // the time of day is ignored
        // places count characters: a two-byte separator is one character
        {"07·08·2019", 7, "august", "2019"},
        {"", std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        const Event e = event("F", "50L", Value(), 1, c.date);
        EXPECT_EQ(e.day(), c.day) << c.date;
        EXPECT_EQ(e.month_text(), c.month) << c.date;
        EXPECT_EQ(e.year(), c.year) << c.date;
        EXPECT_FALSE(e.fault) << c.date;
    }
}

TEST(EventDate, ADayOrMonthThatIsNotTwoDigitsOrAMonthOutOfRangeIsAFault) {
    for (const std::string date : {"4/3/2017", "04/13/2017", "04/00/2017", "xx/03/2017", "04/3"}) {
        const Event e = event("F", "50L", Value(), 1, date);
        ASSERT_TRUE(e.fault) << date;
        EXPECT_NE(e.fault->message.find(date), std::string::npos) << e.fault->message;
        EXPECT_FALSE(e.start) << date;
        EXPECT_EQ(e.month_text(), "") << date;
    }
}

// Title case on the cards and lower case in file names follow one rule, which the process's
// locale does not change: the C locale knows no case of a letter outside ASCII.
TEST(TextCase, OneRuleWhateverTheProcesssLocale) {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(lower_case("ÑÉΩЖİX"), "ñéωжix");
    EXPECT_EQ(title_case("ÁVILA ΩMEGA жук"), "Ávila Ωmega Жук");
    EXPECT_TRUE(is_letter(U'ß'));
    std::setlocale(LC_CTYPE, before.c_str());
}

TEST(TitleCase, UpperAfterAnythingThatIsNotALetter) {
    const std::pair<std::string, std::string> cases[] = {
        {"SANTA CRUZ", "Santa Cruz"},
        {"o'hara park", "O'Hara Park"},
        {"3RD ARENA", "3Rd Arena"},
        {"ÁVILA-ÑORES", "Ávila-Ñores"},
        {"", ""},
        {"a", "A"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(title_case(text), expected);
    }
}

}  // namespace
}  // namespace tebrio
