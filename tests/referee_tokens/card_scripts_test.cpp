// Swimmers named in scripts that the report's own font lacks: each name prints in a face
// found among the system's fonts, embedded in the file, in the glyphs that the face's own
// shaping rules choose (joined Arabic letters, Devanagari vowel signs before their
// consonants), and text extraction gives the name back exactly, right-to-left names in
// their reading order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/utf8.h"
#include "report/pdf_probe.h"
#include "specific_classes/config.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/championship_db.h"
#include "support/pdf_words.h"
#include "support/program_folder.h"
#include "support/run_command.h"
#include "support/sample_championship.h"
#include "support/shaping_reference.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

using ::testing::HasSubstr;

struct Swimmer {
    const char* script;
    const char* family;
    const char* given;
    bool right_to_left;
    bool shaped;  // set in the glyphs that HarfBuzz chooses
};

// One swimmer per card, two sheets.
const Swimmer kSwimmers[] = {
    {"Arabic", "\u0627\u0644\u0645\u0646\u0635\u0648\u0631\u064a", "\u0641\u0627\u0637\u0645\u0629",
     true, true},
    {"Hebrew", "\u05dc\u05d5\u05d9", "\u05e9\u05e8\u05d4", true, true},
    {"Arabic in two words", "\u0623\u0628\u0648 \u0632\u064a\u062f", "\u0633\u0627\u0631\u0629",
     true, true},
    {"Hebrew in two words", "\u05d1\u05df \u05d3\u05d5\u05d3", "\u05e0\u05d5\u05e2\u05d4", true,
     true},
    {"Chinese", "\u738b", "\u5c0f\u660e", false, true},
    {"Devanagari", "\u0936\u0930\u094d\u092e\u093e", "\u092a\u094d\u0930\u093f\u092f\u093e", false,
     true},
    {"Greek", "\u03a0\u03b1\u03c0\u03b1\u03b4\u03bf\u03c0\u03bf\u03cd\u03bb\u03bf\u03c5",
     "\u0395\u03bb\u03ad\u03bd\u03b7", false, false},
    {"Cyrillic", "\u0418\u0432\u0430\u043d\u043e\u0432\u0430", "\u0410\u043d\u043d\u0430", false,
     false},
};

std::string seen_backwards(const std::string& text) {
    std::u32string characters = utf8_decode(text);
    std::reverse(characters.begin(), characters.end());
    return utf8_encode(characters);
}

class CardScriptsTest : public ::testing::Test {
  protected:
    std::filesystem::path generate() {
        std::vector<fixture::SwimmerName> names;
        for (const Swimmer& s : kSwimmers) {
            names.push_back({s.family, s.given});
        }
        const std::filesystem::path database = folder_ / "scripts.mdb";
        fixture::one_heat_of(names).write(database);
        const std::filesystem::path pdf = folder_ / "tokens.pdf";
        referee_tokens_.report(database.string(), pdf.string(), Choices{.to_event = 999});
        return pdf;
    }

    test::TempFolder folder_;
    Config config_{test::built_program_folder().string()};
    MdbToolsReader reader_;
    RefereeTokens referee_tokens_{config_, reader_};
};

// Text extraction gives every name back whole and exactly, in its reading order. A text set
// in shaped or reordered glyphs carries its reading in the file (/ActualText), which
// poppler gives as one word: the whole line of the card, however many words the name has.
// (pdftotext's plain output reverses that word's right-to-left stretches once more, as it
// takes every line to stand in visual order; it is read here as poppler's words.)
TEST_F(CardScriptsTest, EveryNameExtractsExactly) {
    const std::filesystem::path pdf = generate();
    const test::CommandResult text = test::run_command({"pdftotext", pdf.string(), "-"});
    ASSERT_TRUE(text.succeeded()) << text.err;
    EXPECT_THAT(text.out, Not(HasSubstr("\ufffd")));
    const test::PdfContent content = test::read_pdf_words(pdf);
    int k = 0;
    for (const Swimmer& s : kSwimmers) {
        ++k;
        if (!s.shaped) {
            EXPECT_THAT(text.out, HasSubstr(fmt::format("{}, {}", s.family, s.given))) << s.script;
            continue;
        }
        const std::string line = fmt::format("L{} {}, {} ({})", k, s.family, s.given, 2000 + k);
        EXPECT_TRUE(std::any_of(content.words.begin(), content.words.end(),
                                [&](const test::PdfWord& w) { return w.text == line; }))
            << s.script << ": " << line;
    }
}

// The glyphs stand as a right-to-left name is seen. Ghostscript's text extraction reads the
// glyphs one by one in the order they are drawn, without the reading the file carries: from
// the left, the year in brackets, then the given name and the family name, each backwards,
// so read from the right the family name comes first, as written.
TEST_F(CardScriptsTest, RightToLeftNamesAreDrawnFromTheRight) {
    const std::filesystem::path pdf = generate();
    const test::CommandResult drawn =
        test::run_command({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                           "-sOutputFile=-", pdf.string()});
    ASSERT_TRUE(drawn.succeeded()) << drawn.err;
    int k = 0;
    for (const Swimmer& s : kSwimmers) {
        ++k;
        if (s.right_to_left) {
            EXPECT_THAT(drawn.out,
                        HasSubstr(fmt::format("L{} ({}) {} ,{}", k, 2000 + k,
                                              seen_backwards(s.given), seen_backwards(s.family))))
                << s.script;
        }
    }
}

const Swimmer& swimmer(std::string_view script) {
    return *std::find_if(std::begin(kSwimmers), std::end(kSwimmers),
                         [&](const Swimmer& s) { return s.script == script; });
}

// The page draws the glyphs that HarfBuzz chooses, not one plain glyph per character:
// Arabic letters in their joined forms, and in प्रिया the vowel sign ि before the
// consonants it follows in writing.
TEST_F(CardScriptsTest, ArabicAndDevanagariAreDrawnInTheirShapedGlyphs) {
    std::map<std::string, std::vector<int>> drawn;  // by face, the subset tag left off
    for (const testing::PageGraphics& page : testing::graphics_of(generate().string())) {
        for (const testing::ShownGlyph& g : page.glyphs) {
            drawn[g.font.substr(g.font.find('+') + 1)].push_back(g.glyph);
        }
    }
    struct Case {
        const char* what;
        std::string text;
        bool right_to_left;
    };
    for (const Case& c : {Case{"joined Arabic", swimmer("Arabic").family, true},
                          Case{"the i-matra first", swimmer("Devanagari").given, false}}) {
        SCOPED_TRACE(c.what);
        const test::ShapingReference reference = test::shaped_by_harfbuzz(c.text, c.right_to_left);
        ASSERT_NE(reference.shaped, reference.plain) << "the case would show nothing";
        if (!c.right_to_left) {
            EXPECT_NE(reference.shaped.front(), reference.plain.front());
        }
        ASSERT_TRUE(drawn.contains(reference.face)) << reference.face;
        const std::vector<int>& glyphs = drawn[reference.face];
        EXPECT_FALSE(test::holds(glyphs, reference.plain));
        // A ligature's further characters read from blank glyphs beside HarfBuzz's own.
        std::vector<int> shaped = glyphs;
        std::erase_if(shaped, [&](int g) {
            return std::find(reference.shaped.begin(), reference.shaped.end(), g) ==
                   reference.shaped.end();
        });
        EXPECT_TRUE(test::holds(shaped, reference.shaped));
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
