// Writes the championships whose PDFs the readers are tried on: the longest texts the
// columns allow, and swimmers named in five scripts besides the Latin one, in the words that
// shaping joins, reorders and ligates.
//
//   write_reader_fixtures FOLDER     (writes long.mdb, scripts.mdb and many.mdb there)

#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/utf8.h"
#include "support/championship_db.h"
#include "support/long_texts.h"

namespace {

struct Name {
    const char* family;
    const char* given;
};

// Arabic with vowel marks over joined letters and a lam-alef ligature, pointed Hebrew,
// Devanagari conjuncts with vowel signs drawn before their consonants, Chinese and Greek;
// one Latin name among them.
constexpr Name kNames[] = {
    {"\u0645\u064f\u062d\u064e\u0645\u0651\u064e\u062f "
     "\u0627\u0644\u0623\u064e\u0645\u0650\u064a\u0646",
     "\u0639\u064f\u0644\u0627"},
    {"\u0627\u0644\u0645\u0646\u0635\u0648\u0631\u064a", "\u0641\u0627\u0637\u0645\u0629"},
    {"\u05db\u05bc\u05b9\u05d4\u05b5\u05df", "\u05e9\u05c2\u05b8\u05e8\u05b8\u05d4"},
    {"\u05d1\u05df \u05d3\u05d5\u05d3", "\u05e0\u05d5\u05e2\u05d4"},
    {"\u0936\u0930\u094d\u092e\u093e",
     "\u092a\u094d\u0930\u093f\u092f\u093e \u0915\u0941\u092e\u093e\u0930\u0940"},
    {"\u0926\u0947\u0935\u0928\u093e\u0917\u0930\u0940",
     "\u0915\u094d\u0937\u093f\u0924\u093f\u091c"},
    {"\u738b", "\u5c0f\u660e"},
    {"\u03a0\u03b1\u03c0\u03b1\u03b4\u03bf\u03c0\u03bf\u03cd\u03bb\u03bf\u03c5",
     "\u0395\u03bb\u03ad\u03bd\u03b7"},
    {"Núñez Ávila", "María José"},
};

tebrio::fixture::ChampionshipDb scripts_championship() {
    tebrio::fixture::ChampionshipDb db;
    db.championship("Trofeo Internacional de Natación", "LUGO")
        .club("LUG", "Club Natación Lugo")
        .club("INT", "\u0646\u0627\u062f\u064a \u0627\u0644\u0633\u0628\u0627\u062d\u0629");
    const tebrio::fixture::Event women_100_free;
    db.event(women_100_free);
    int k = 0;
    for (const Name& name : kNames) {
        ++k;
        db.swimmer({.registerid = k,
                    .license = fmt::format("L{}", k),
                    .familyname = name.family,
                    .givenname = name.given,
                    .clubcode = k % 2 ? "LUG" : "INT",
                    .yearofbirth = 2000 + k})
            .swim(women_100_free, k, 1 + (k - 1) / 8, 1 + (k - 1) % 8);
    }
    return db;
}

// UTF-8 of the characters [first, last], a space after every `word` of them.
std::string characters(char32_t first, char32_t last, int word) {
    std::u32string text;
    for (char32_t c = first; c <= last; ++c) {
        text += c;
        if ((c - first) % word == static_cast<char32_t>(word - 1) && c != last) {
            text += U' ';
        }
    }
    return tebrio::utf8_encode(text);
}

// More characters of one face than one-byte codes reach, in the main face (the letters of
// Latin Extended-A, Greek and Cyrillic in the names) and in the face the others fall back
// to (arrows, mathematical operators and box drawings in the clubs' names), whose Arabic and
// pointed Hebrew names, set in shaped glyphs, come in the last lanes of the one heat, after
// those.
tebrio::fixture::ChampionshipDb many_championship() {
    struct Range {
        char32_t first, last;
    };
    constexpr Range kLetters[] = {{0x100, 0x12F}, {0x130, 0x15F}, {0x160, 0x18F}, {0x190, 0x1BF},
                                  {0x3A3, 0x3D2}, {0x400, 0x42F}, {0x430, 0x45F}, {0x460, 0x481}};
    // Short enough to be set at the card's size.
    constexpr int kClubs = 12, kClubLength = 25;
    tebrio::fixture::ChampionshipDb db;
    db.championship("Trofeo Internacional de Natación", "LUGO");
    for (int k = 0; k < kClubs; ++k) {
        const char32_t first = 0x2190 + k * kClubLength;
        db.club(fmt::format("C{}", k), characters(first, first + kClubLength - 1, 5));
    }
    db.phase("F", "100L", "ABS", 1, 1, 1, "04/03/2017");
    int k = 0;
    const auto swimmer = [&](const std::string& family, const std::string& given) {
        ++k;
        db.registration(k, fmt::format("L{}", k), family, given, "F",
                        fmt::format("C{}", (k - 1) % kClubs), 2000 + k);
        db.result("F", "100L", "ABS", 1, k, 1, k);
    };
    for (int n = 0; n < kClubs; ++n) {
        const Range& name = kLetters[n % std::size(kLetters)];
        const char32_t middle = name.first + (name.last - name.first) / 2;
        swimmer(characters(name.first, middle, 8), characters(middle + 1, name.last, 8));
    }
    swimmer(kNames[0].family, kNames[0].given);
    swimmer(kNames[2].family, kNames[2].given);
    return db;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_reader_fixtures FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        tebrio::fixture::long_text_championship().write(folder / "long.mdb");
        scripts_championship().write(folder / "scripts.mdb");
        many_championship().write(folder / "many.mdb");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_reader_fixtures: %s\n", error.what());
        return 1;
    }
    return 0;
}
