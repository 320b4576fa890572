// The Galician catalogue against the sources: every text the code marks translatable has a
// translation, and every translation can be filled with the values the code passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/extracted_texts.h"
#include "catalogue/po_file.h"
#include "specific_classes/database/statements.h"

namespace tebrio::test {
namespace {

std::filesystem::path source_dir() {
    const char* const dir = std::getenv("TEBRIO_SOURCE_DIR");
    if (dir == nullptr) {
        throw std::runtime_error("TEBRIO_SOURCE_DIR is not set");
    }
    return dir;
}

std::vector<PoEntry> galician_entries() {
    return read_po_file((source_dir() / "locale" / "messages_gl.po").string());
}

std::string shown(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out + "\"";
}

// The parts of a text that the program's formatting relies on: positional "{}" and
// printf conversions and the wildcard bar, in order; named "{...}" placeholders, in any
// order; and blanks at either end, which a label such as the generate button carries.
struct Shape {
    std::vector<std::string> ordered;
    std::vector<std::string> named;
    std::string leading;
    std::string trailing;

    friend bool operator==(const Shape&, const Shape&) = default;
};

Shape shape_of(const std::string& text) {
    static const std::regex kToken(R"(\{[^{}]*\}|%[-+ #0-9.]*[sdiuxXfgc]|\|)");
    Shape shape;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kToken);
         it != std::sregex_iterator(); ++it) {
        const std::string token = it->str();
        if (token.size() > 2 && token.front() == '{') {
            shape.named.push_back(token);
        } else {
            shape.ordered.push_back(token);
        }
    }
    std::sort(shape.named.begin(), shape.named.end());
    const auto first = text.find_first_not_of(" \t\n");
    const auto last = text.find_last_not_of(" \t\n");
    shape.leading = text.substr(0, first == std::string::npos ? text.size() : first);
    shape.trailing = last == std::string::npos ? "" : text.substr(last + 1);
    return shape;
}

TEST(GalicianCatalogue, TranslatesEveryTextTheSourcesMark) {
    const std::vector<PoEntry> extracted = extract_texts(program_sources(source_dir() / "src"));
    ASSERT_FALSE(extracted.empty()) << "xgettext found no tr(\"...\") in the sources";

    std::map<std::string, const PoEntry*> catalogue;
    const std::vector<PoEntry> entries = galician_entries();
    for (const PoEntry& entry : entries) {
        catalogue[entry.msgid] = &entry;
    }
    std::vector<std::string> missing;
    for (const PoEntry& text : extracted) {
        const auto found = catalogue.find(text.msgid);
        if (found == catalogue.end() || found->second->msgstr.empty() || found->second->fuzzy) {
            missing.push_back(shown(text.msgid));
        }
    }
    std::string list;
    for (const std::string& text : missing) {
        list += "\n  " + text;
    }
    EXPECT_TRUE(missing.empty()) << "texts without a Galician translation in "
                                 << "locale/messages_gl.po:" << list;
}

// Texts of the sources that read like words yet are rightly left unmarked, each group with
// why. Anything else that reads like words must be marked, or it would reach a Galician
// window in English.
const std::set<std::string>& untranslated_texts() {
    static const std::set<std::string> texts = {
        // The console lines of the database layer and of the window helper, which stay as
        // they are; what the user is shown of these failures is translated.
        "Error no contemplado: ",
        "Erro ao executar: ",
        "improvement for to work with dual monitors",
        "the ADO provider gave no connection",
        "{} could not give the rows ({}): reading through {}\n",
        "cannot make a pipe",
        "no command to start",
        "cannot start ",
        "cannot make a pipe: ",
        "cannot make a job object: ",
        "cannot set up a job object: ",
        "a program name cannot hold a quote: ",
        // What other programs write, which is read and matched, never shown as ours.
        "Got no result for '",
        "You must connect to a database first",
        " is not a table in this database",
        " not found",
        "beyond EOF",
        "from map doesn't match",
        "Invalid data location",
        "No Rows retrieved",
        "1 Row retrieved",
        " Rows retrieved",
        // The reader's reasons for stopping, caught and replaced by a translated message.
        "more than ",
        "a line longer than ",
        "rows of more than ",
        " bytes with the other tables",
        "more output than a table can have",
        "the time limit of the run is up",
        "Unable to read",
        "not a valid",
        "Standard Jet DB",
        "Standard ACE DB",
        // The five statements, and the one that asks for a column's type.
        statements::kChampionship,
        statements::kClubdesc,
        statements::kRegister,
        statements::kPhase,
        statements::kResult,
        "DESCRIBE TABLE ",
        // Names.
        "Copyright (C) 2017-2026 The Tebrio developers",
        "The Tebrio developers",
        "Open Sans Regular",
        // The COM layer is built for Windows without the catalogue (there is no cross-built
        // wxWidgets); its rare failures reach the user inside a translated sentence.
        "a text for ADO is not valid UTF-8",
        "out of memory for an ADO text",
        "ADO is not installed (",
        "cannot create an ADO object",
        "ADO has no member ",
        "ADO gave no object where one was expected",
        "ADO gave no number where one was expected",
        "ADO gave no truth value where one was expected",
        "ADO gave a column value that cannot be read",
        "ADO gave a date outside the years 100 to 9999",
        "ADO gave a column value of type ",
        " that cannot be read",
        "cannot initialise COM",
        "the ADO connection is closed",
        "ADO is only available on Windows",
        // PDF syntax the writer puts in the file.
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo "
        "<</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n/CMapName "
        "/Adobe-Identity-UCS def\n/CMapType 2 def\n",
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n",
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n",
        "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n",
        "\nendstream\nendobj\n",
        // The build step that encodes the logo, seen only by whoever builds the program.
        "usage: encode-image INPUT.png OUTPUT.inc NAME\n",
        "encode-image: cannot read ",
        "encode-image: cannot write ",
        "// Made by encode-image from ",
        "; do not edit.\n",
        "inline constexpr int ",
        "inline constexpr unsigned char ",
        // Faults of the program itself (std::logic_error), never of the user's files.
        "the embedded ",
        " PNG is not valid base64",
    };
    return texts;
}

// At least two words of letters among the blank-separated parts (punctuation around them
// allowed, placeholders between them): a sentence, a label or a message, not a key, a
// format or a file name.
bool reads_like_words(const std::string& text) {
    static const std::regex kWord(R"re([("']*[A-Za-z]{2,}[A-Za-z']*[.,:;!?)"']*)re");
    int words = 0;
    std::istringstream parts(text);
    for (std::string part; parts >> part;) {
        words += std::regex_match(part, kWord) ? 1 : 0;
    }
    return words >= 2;
}

TEST(GalicianCatalogue, EveryTextThatReadsLikeWordsIsMarkedForTranslation) {
    const auto sources = program_sources(source_dir() / "src");
    std::set<std::string> marked;
    for (const PoEntry& entry : extract_texts(sources)) {
        marked.insert(entry.msgid);
    }
    std::string unmarked;
    std::set<std::string> still_used;
    for (const PoEntry& entry : extract_texts(sources, Extract::every_string)) {
        if (marked.count(entry.msgid) != 0 || !reads_like_words(entry.msgid)) {
            continue;
        }
        if (untranslated_texts().count(entry.msgid) != 0) {
            still_used.insert(entry.msgid);
            continue;
        }
        unmarked += "\n  " + shown(entry.msgid) + " at " + entry.references;
    }
    EXPECT_TRUE(unmarked.empty())
        << "texts that read like words but are not marked with tr(\"...\") or "
           "format_translated(\"...\", ...); mark them (and translate them in "
           "locale/messages_gl.po), or list them in untranslated_texts() with why:"
        << unmarked;
    for (const std::string& text : untranslated_texts()) {
        EXPECT_EQ(still_used.count(text), 1u)
            << shown(text) << " is listed as untranslated but the sources no longer hold it "
            << "unmarked";
    }
}

TEST(PlaceholderShape, WordsAreToldFromKeysAndFormats) {
    for (const char* words : {"the file is empty", "Written {} cards", "Erro ao executar: "}) {
        EXPECT_TRUE(reads_like_words(words)) << words;
    }
    for (const char* other : {"{}.{}.{}.{}", "OpenSans-Regular.ttf", "%Y%m%d", "error", "a b"}) {
        EXPECT_FALSE(reads_like_words(other)) << other;
    }
}

TEST(GalicianCatalogue, HeaderDeclaresUtf8) {
    const std::vector<PoEntry> entries = galician_entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().msgid, "");
    EXPECT_NE(entries.front().msgstr.find("Content-Type: text/plain; charset=UTF-8\n"),
              std::string::npos);
    EXPECT_NE(entries.front().msgstr.find("Language: gl\n"), std::string::npos);
}

TEST(GalicianCatalogue, EveryEntryIsTranslatedAndKeepsItsPlaceholders) {
    const std::vector<PoEntry> entries = galician_entries();
    ASSERT_GT(entries.size(), 1u);
    for (const PoEntry& entry : entries) {
        if (entry.msgid.empty()) {
            continue;
        }
        SCOPED_TRACE("messages_gl.po line " + std::to_string(entry.line) + ": " +
                     shown(entry.msgid));
        // msgfmt leaves fuzzy entries out of the .mo: the text would show in English.
        EXPECT_FALSE(entry.fuzzy);
        EXPECT_FALSE(entry.msgstr.empty());
        const Shape key = shape_of(entry.msgid);
        const Shape translation = shape_of(entry.msgstr);
        EXPECT_EQ(translation.ordered, key.ordered);
        EXPECT_EQ(translation.named, key.named);
        EXPECT_EQ(shown(translation.leading), shown(key.leading));
        EXPECT_EQ(shown(translation.trailing), shown(key.trailing));
    }
}

TEST(GalicianCatalogue, HasEachKeyOnce) {
    std::map<std::string, int> seen;
    for (const PoEntry& entry : galician_entries()) {
        const auto [it, first] = seen.emplace(entry.msgid, entry.line);
        EXPECT_TRUE(first) << shown(entry.msgid) << " on lines " << it->second << " and "
                           << entry.line;
    }
}

// The reader that the checks above stand on.
TEST(PoReader, JoinsContinuedStringsResolvesEscapesAndSkipsObsoleteEntries) {
    const std::vector<PoEntry> entries = parse_po(
        "# comment\n"
        "msgid \"\"\n"
        "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\n"
        "#: src/a.cpp:3\n"
        "#, fuzzy, c-format\n"
        "msgid \"\"\n"
        "\"Line \\\"one\\\"\\n\"\n"
        "\"two\\t%s\"\n"
        "msgstr \"Liña\"\n"
        "\" dous\"\n"
        "\n"
        "#~ msgid \"gone\"\n"
        "#~ msgstr \"ido\"\n"
        "\n"
        "msgid \"Close\"\n"
        "msgstr \"\"\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].msgid, "");
    EXPECT_EQ(entries[1].msgid, "Line \"one\"\ntwo\t%s");
    EXPECT_EQ(entries[1].msgstr, "Liña dous");
    EXPECT_TRUE(entries[1].fuzzy);
    EXPECT_EQ(entries[1].line, 7);
    EXPECT_EQ(entries[2].msgid, "Close");
    EXPECT_EQ(entries[2].msgstr, "");
    EXPECT_FALSE(entries[2].fuzzy);
}

TEST(PoReader, RejectsWhatItCannotRead) {
    for (const char* text : {"msgstr \"x\"\n", "msgid \"a\"\nmsgstr \"b\\q\"\n",
                             "msgid \"a\"\nmsgid_plural \"as\"\n", "msgid \"a\"\njunk\n"}) {
        EXPECT_THROW(parse_po(text), std::runtime_error) << text;
    }
}

TEST(PlaceholderShape, TellsApartWhatFormattingNeeds) {
    EXPECT_EQ(shape_of("File {} (*.{})|*.{}"), shape_of("Ficheiro {} (*.{})|*.{}"));
    EXPECT_EQ(shape_of("{venue} on {month} {day}, {year}"),
              shape_of("{venue}, {day} de {month} de {year}"));
    EXPECT_NE(shape_of("File {} (*.{})|*.{}"), shape_of("Ficheiro {} (*.{}) *.{}"));
    EXPECT_NE(shape_of("{venue} on {month}"), shape_of("{lugar} o {month}"));
    EXPECT_NE(shape_of("First close window %s."), shape_of("Peche primeiro a xanela."));
    EXPECT_NE(shape_of("Generate referee's tokens "), shape_of("Xerar fichas de árbitro"));
}

}  // namespace
}  // namespace tebrio::test
