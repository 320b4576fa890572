// The compiled catalogue as the program meets it: installed from locale/ under the working
// folder, looked up through tr, and silently absent when the folder or file is not right.

#include <fmt/args.h>
#include <gtest/gtest.h>
#include <wx/init.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>

#include "platform/translate.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;

// Runs each test with the Galician catalogue installed from the program folder. TearDown goes back
// there and installs it again, so a test may change both the working folder and the catalogue
// without the next one noticing.
class InstalledCatalogue : public testing::Test {
  protected:
    // Tests run in the program folder, where the build has put locale/messages_gl.mo.
    void SetUp() override {
        program_folder_ = fs::current_path();
        install_catalogue("gl");
    }
    void TearDown() override {
        // The folder comes first: install_catalogue looks for locale/ under the working folder, so
        // installing before the return would search the folder a test had moved to.
        fs::current_path(program_folder_);
        install_catalogue("gl");
    }

    fs::path program_folder_;
};

struct Lookup {
    const char* key;
    const char* galician;
};

// Texts whose keys are easy to get wrong: a trailing blank, the misspellings the code
// uses as keys, letters outside ASCII, and a key that differs from another only in case.
const Lookup kLookups[] = {
    {"From event:", "Dende a proba:"},
    {"Generate referee's tokens ", "Xerar fichas de árbitro "},
    {"BACKSTSTROKE", "COSTAS"},
    {"Sinature secretary desk", "Sinatura mesa secretaría"},
    {"june", "xuño"},
    {"Final", "Final"},
    {"FINAL", "FINAL"},
    {"PRELIM", "PRELIM."},
    {"Close", "Pechar"},
    {"A text the catalogue does not hold", "A text the catalogue does not hold"},
};

// Expects the exact Galician text for each key. The last row has no entry, and tr answers it with
// the key itself. All rows share one assertion, so the key after << tells which one failed.
TEST_F(InstalledCatalogue, LooksTextsUpByTheirExactKey) {
    for (const Lookup& lookup : kLookups) {
        EXPECT_EQ(tr(lookup.key), lookup.galician) << lookup.key;
    }
}

TEST_F(InstalledCatalogue, TranslatedFormatsTakeTheirValues) {
    EXPECT_EQ(format_translated("UNIT: {}", 0), "SERIE: 0");
    EXPECT_EQ(format_translated("LANE: {}", 8), "PISTA: 8");
    EXPECT_EQ(format_translated("File {} (*.{})|*.{}", "pdf", "pdf", "pdf"),
              "Ficheiro pdf (*.pdf)|*.pdf");
    EXPECT_EQ(format_translated("Error: {}", "disco cheo"), "Erro: disco cheo");
    // The translation puts the day before the month: the names carry the values across.
    EXPECT_EQ(format_translated("{venue} on {month} {day}, {year}", fmt::arg("venue", "Santa Cruz"),
                                fmt::arg("month", tr("march")), fmt::arg("day", 4),
                                fmt::arg("year", "2017")),
              "Santa Cruz, 4 de marzo de 2017");
}

TEST_F(InstalledCatalogue, LicenceKeepsItsParagraphs) {
    const std::string key =
        "Copyright (C) 2017-2026 The Tebrio developers\n"
        "\n"
        "This program is free software: you can redistribute it and/or modify it under the "
        "terms of the GNU General Public License as published by the Free Software Foundation, "
        "either version 3 of the License, or (at your option) any later version.\n"
        "\n"
        "This program is distributed in the hope that it will be useful, but WITHOUT ANY "
        "WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A "
        "PARTICULAR PURPOSE. See the GNU General Public License for more details.\n"
        "\n"
        "You should have received a copy of the GNU General Public License along with this "
        "program. If not, see <https://www.gnu.org/licenses/>.";
    const std::string licence = tr(key.c_str());
    // The key has the same opening, the same address and the same three breaks, so an untranslated
    // text would pass most of the checks below. Stopping here when tr returns the key keeps them
    // about the translation.
    ASSERT_NE(licence, key);
    EXPECT_EQ(licence.rfind("Copyright (C) 2017-2026 The Tebrio developers\n\n", 0), 0u);
    EXPECT_NE(licence.find("Licenza Pública Xeral GNU"), std::string::npos);
    EXPECT_NE(licence.find("<https://www.gnu.org/licenses/>"), std::string::npos);
    int breaks = 0;
    // Stepping by 2 moves past the pair just found, so pairs do not overlap: a run of three line
    // feeds counts once, where a step of 1 would count it twice.
    for (std::size_t at = 0; (at = licence.find("\n\n", at)) != std::string::npos; at += 2) {
        ++breaks;
    }
    EXPECT_EQ(breaks, 3);
}

// A program folder whose locale/ is missing or holds no usable "gl" catalogue.
struct BrokenFolder {
    const char* name;
    void (*prepare)(const fs::path& folder, const fs::path& real_catalogue);
};

// GoogleTest finds this overload through the namespace of BrokenFolder and prints the name in
// place of the raw bytes of two pointers.
void PrintTo(const BrokenFolder& item, std::ostream* out) {
    *out << item.name;
}

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

const BrokenFolder kBrokenFolders[] = {
    {"NoLocaleFolder", [](const fs::path&, const fs::path&) {}},
    {"EmptyLocaleFolder",
     [](const fs::path& folder, const fs::path&) { fs::create_directories(folder / "locale"); }},
    {"NotACatalogue",
     [](const fs::path& folder, const fs::path&) {
         write_file(folder / "locale" / "messages_gl.mo", "this is not a gettext catalogue\n");
     }},
    {"TruncatedCatalogue",
     [](const fs::path& folder, const fs::path& real) {
         std::ifstream in(real, std::ios::binary);
         std::string bytes(64, '\0');
         in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
         write_file(folder / "locale" / "messages_gl.mo", bytes);
     }},
    {"OnlyAnotherLanguage",
     [](const fs::path& folder, const fs::path& real) {
         fs::create_directories(folder / "locale");
         // The bytes are those of the real Galician catalogue under the name of another language,
         // so a lookup that took whatever file it found would answer in Galician and fail the
         // test.
         fs::copy_file(real, folder / "locale" / "messages_es.mo");
     }},
};

class WithoutCatalogue : public InstalledCatalogue,
                         public testing::WithParamInterface<BrokenFolder> {
  protected:
    void SetUp() override {
        InstalledCatalogue::SetUp();
        std::string pattern = (fs::temp_directory_path() / "tebrio-no-locale-XXXXXX").string();
        // mkdtemp writes the name it chose over the six X's in place, hence the mutable string;
        // folder_ can be set only afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        }
        folder_ = pattern;
    }
    void TearDown() override {
        // The base moves the working folder back to the program folder first, so the temporary
        // folder is no longer the current one when it is removed.
        InstalledCatalogue::TearDown();
        fs::remove_all(folder_);
    }

    fs::path folder_;
};

TEST_P(WithoutCatalogue, TextsComeBackUntranslated) {
    ASSERT_EQ(tr("From event:"), "Dende a proba:");  // the real catalogue was in force
    GetParam().prepare(folder_, program_folder_ / "locale" / "messages_gl.mo");
    fs::current_path(folder_);
    // This call has to put the earlier catalogue out of force as well as find no new one: if the
    // old one stayed loaded, "june" would still come back as "xuño".
    install_catalogue("gl");

    for (const char* key : {"Tebrio", "From event:", "Por pista", "Generate referee's tokens ",
                            "BACKSTSTROKE", "june"}) {
        EXPECT_EQ(tr(key), key);
    }
    EXPECT_EQ(format_translated("UNIT: {}", 3), "UNIT: 3");
}

INSTANTIATE_TEST_SUITE_P(Folders, WithoutCatalogue, testing::ValuesIn(kBrokenFolders),
                         [](const testing::TestParamInfo<BrokenFolder>& info) {
                             // Becomes the last part of the test's name. GoogleTest accepts only
                             // letters, digits and underscores there, and no name twice, which the
                             // names in kBrokenFolders must respect.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tebrio::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const wxInitializer wx;  // the catalogue is wx's; start-up has wx running before it
    // When wx does not start no test runs, and the 1 keeps that from passing for success.
    return wx.IsOk() ? RUN_ALL_TESTS() : 1;
}
