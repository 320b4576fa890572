// Swimmers named in scripts that the report's own font lacks: each name prints in a face
// found among the system's fonts, embedded in the file, and text extraction gives the
// name back exactly, right-to-left names in their reading order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "platform/utf8.h"
#include "specific_classes/config.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/championship_db.h"
#include "support/pdf_words.h"
#include "support/program_folder.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

using ::testing::HasSubstr;

struct Swimmer {
    const char* script;
    const char* family;
    const char* given;
    bool right_to_left = false;
};

// One swimmer per card, two sheets.
const Swimmer kSwimmers[] = {
    {"Arabic", "\u0627\u0644\u0645\u0646\u0635\u0648\u0631\u064a", "\u0641\u0627\u0637\u0645\u0629",
     true},
    {"Hebrew", "\u05dc\u05d5\u05d9", "\u05e9\u05e8\u05d4", true},
    {"Chinese", "\u738b", "\u5c0f\u660e"},
    {"Devanagari", "\u0936\u0930\u094d\u092e\u093e", "\u092a\u094d\u0930\u093f\u092f\u093e"},
    {"Greek", "\u03a0\u03b1\u03c0\u03b1\u03b4\u03bf\u03c0\u03bf\u03cd\u03bb\u03bf\u03c5",
     "\u0395\u03bb\u03ad\u03bd\u03b7"},
    {"Cyrillic", "\u0418\u0432\u0430\u043d\u043e\u0432\u0430", "\u0410\u043d\u043d\u0430"},
};

std::string seen_backwards(const std::string& text) {
    std::u32string characters = utf8_decode(text);
    std::reverse(characters.begin(), characters.end());
    return utf8_encode(characters);
}

class CardScriptsTest : public ::testing::Test {
  protected:
    std::filesystem::path generate() {
        fixture::ChampionshipDb db;
        db.championship("Trofeo Internacional", "LUGO").club("LUG", "Club Natación Lugo");
        db.phase("F", "100L", "ABS", 1, 1, 1, "04/03/2017");
        int k = 0;
        for (const Swimmer& s : kSwimmers) {
            ++k;
            db.registration(k, fmt::format("L{}", k), s.family, s.given, "F", "LUG", 2000 + k);
            db.result("F", "100L", "ABS", 1, k, 1, k);
        }
        const std::filesystem::path database = folder_ / "scripts.mdb";
        db.write(database);
        const std::filesystem::path pdf = folder_ / "tokens.pdf";
        referee_tokens_.report(database.string(), pdf.string(), 0, 999, Phase::all);
        return pdf;
    }

    test::TempFolder folder_;
    Config config_{test::built_program_folder().string(), Platform::lin};
    RefereeTokens referee_tokens_{config_};
};

// Text extraction gives every character back. A left-to-right name comes out whole; in a
// right-to-left one each word comes out exactly, in its own reading order, and marked as
// right-to-left (poppler wraps such words in U+202B ... U+202C and keeps the words in the
// order they stand on the line).
TEST_F(CardScriptsTest, EveryNameExtractsExactly) {
    const std::filesystem::path pdf = generate();
    const test::CommandResult text = test::run_command({"pdftotext", pdf.string(), "-"});
    ASSERT_TRUE(text.succeeded()) << text.err;
    EXPECT_THAT(text.out, Not(HasSubstr("\ufffd")));
    for (const Swimmer& s : kSwimmers) {
        if (s.right_to_left) {
            EXPECT_THAT(text.out, HasSubstr(fmt::format("\u202b{}\u202c", s.family))) << s.script;
            EXPECT_THAT(text.out, HasSubstr(fmt::format("\u202b {}\u202c", s.given))) << s.script;
        } else {
            EXPECT_THAT(text.out, HasSubstr(fmt::format("{}, {}", s.family, s.given))) << s.script;
        }
    }
}

// Read from the right, a right-to-left name gives the family name first, as written: it
// stands to the right of the given name, and the year in brackets to the left of both.
TEST_F(CardScriptsTest, RightToLeftNamesStandInReadingOrder) {
    const test::PdfContent content = test::read_pdf_words(generate());
    for (const Swimmer& s : kSwimmers) {
        if (!s.right_to_left) {
            continue;
        }
        SCOPED_TRACE(s.script);
        const test::PdfWord* family = nullptr;
        const test::PdfWord* given = nullptr;
        const test::PdfWord* year = nullptr;
        // The page holds the letters as they are seen, so a word's text runs backwards.
        const std::string seen_family = seen_backwards(s.family);
        const std::string seen_given = seen_backwards(s.given);
        for (const test::PdfWord& w : content.words) {
            family = w.text.find(seen_family) != std::string::npos ? &w : family;
            given = w.text.find(seen_given) != std::string::npos ? &w : given;
        }
        ASSERT_TRUE(family && given);
        for (const test::PdfWord& w : content.words) {
            if (w.page == family->page && w.text.starts_with("(20") &&
                std::abs(w.y - family->y) < 3 && std::abs(w.x - family->x) < 100) {
                year = &w;
            }
        }
        ASSERT_TRUE(year);
        EXPECT_GT(family->x, given->x);
        EXPECT_LT(year->x, given->x);
    }
}

TEST_F(CardScriptsTest, TheFallbackFacesAreEmbedded) {
    const std::filesystem::path pdf = generate();
    const test::CommandResult fonts = test::run_command({"pdffonts", pdf.string()});
    ASSERT_TRUE(fonts.succeeded()) << fonts.err;
    // Open Sans and at least the faces for Arabic, Hebrew, Chinese and Devanagari; every
    // one embedded (the "emb" column) as a subset.
    int faces = 0;
    std::istringstream lines(fonts.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("TrueType") == std::string::npos && line.find("CID") == std::string::npos) {
            continue;
        }
        ++faces;
        EXPECT_THAT(line, HasSubstr(" yes yes ")) << "embedded subset: " << line;
    }
    EXPECT_GE(faces, 4) << fonts.out;
}

}  // namespace
}  // namespace tebrio
