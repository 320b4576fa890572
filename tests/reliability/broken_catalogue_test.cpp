// A catalogue whose translated formats do not fit their values must neither crash nor
// end a generation: the card shows the untranslated text for those entries and the
// catalogue's translation for every other.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/translation.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/translate.h"
#include "reliability/bad_databases.h"
#include "reliability/batch_support.h"
#include "specific_classes/config.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/pdf_words.h"
#include "support/program_folder.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tebrio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// One format with more placeholders than values, one naming a value that does not exist,
// and good entries around them.
constexpr const char* kBrokenCatalogue = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgid "UNIT: {}"
msgstr "SERIE: {} {}"

msgid "{venue} on {month} {day}, {year}"
msgstr "{lugar}"

msgid "LANE: {}"
msgstr "PISTA: {}"

msgid "march"
msgstr "marzo"

msgid "SPLITS LOG"
msgstr "REXISTRO DE PARCIAIS"
)";

std::string program_folder() {
    return tebrio::test::built_program_folder().string();
}

// Installs the catalogue "locale/messages_gl.mo" of `folder` as the program does at
// start-up, and the program's own again when the test is done.
class InstalledCatalogue {
  public:
    explicit InstalledCatalogue(const fs::path& folder) {
        fs::current_path(folder);
        install_catalogue("gl");
        fs::current_path(start_);
    }
    ~InstalledCatalogue() {
        fs::current_path(program_folder());
        install_catalogue("gl");
        fs::current_path(start_);
    }

  private:
    const fs::path start_ = fs::current_path();
};

std::string all_words(const PdfContent& content) {
    std::string text;
    for (const PdfWord& word : content.words) {
        text += word.text + " ";
    }
    return text;
}

TEST(BrokenCatalogue, FormatsThatDoNotFitFallBackToTheUntranslatedText) {
    wxInitializer wx_base;
    ASSERT_TRUE(wx_base.IsOk());
    TempFolder folder;
    fs::create_directory(folder / "locale");
    write_bytes(folder / "broken.po", kBrokenCatalogue);
    const CommandResult compiled =
        run_command({"msgfmt", "-o", (folder / "locale" / "messages_gl.mo").string(),
                     (folder / "broken.po").string()});
    ASSERT_EQ(compiled.exit_status, 0) << compiled.err;
    const InstalledCatalogue catalogue(folder.path());
    ASSERT_EQ(tr("UNIT: {}"), "SERIE: {} {}") << "the broken catalogue is not the one in force";

    fixture::ChampionshipDb db;
    db.championship("Campionato Galego de Inverno", "LUGO")
        .club("LUG", "Club Natación Lugo")
        .registration(1, "111", "Núñez", "María José", "F", "LUG", 2008)
        .phase("F", "100L", "ABS", 1, 1, 1, "04/03/2017")
        .result("F", "100L", "ABS", 1, 1, 3, 4);
    db.write(folder / "meet.mdb");

    Config config(program_folder());
    MdbToolsReader reader;
    RefereeTokens referee_tokens(config, reader);
    const fs::path output = folder / "referee_tokens.pdf";
    ASSERT_NO_THROW(
        referee_tokens.report((folder / "meet.mdb").string(), output.string(), Choices{}));

    const std::string words = all_words(read_pdf_words(output));
    EXPECT_THAT(words, HasSubstr("UNIT: 3"));
    EXPECT_THAT(words, Not(HasSubstr("SERIE")));
    EXPECT_THAT(words, HasSubstr("Lugo on marzo 4, 2017"));
    EXPECT_THAT(words, HasSubstr("PISTA: 4"));
    EXPECT_THAT(words, HasSubstr("REXISTRO DE PARCIAIS"));
}

}  // namespace
}  // namespace tebrio::test
