// The real tebrio-batch on Lenex files: the demo championship's .lxf prints the very cards
// of its .mdb, and entries not yet seeded are counted on standard error.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "reliability/batch_support.h"
#include "support/lenex_file.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

fs::path examples() {
    const char* const source = std::getenv("TEBRIO_SOURCE_DIR");
    if (source == nullptr) {
        throw std::runtime_error("TEBRIO_SOURCE_DIR is not set");
    }
    return fs::path(source) / "examples";
}

std::string text_of(const fs::path& pdf) {
    const test::CommandResult text = test::run_command({"pdftotext", "-layout", pdf.string(), "-"});
    if (!text.succeeded()) {
        throw std::runtime_error("pdftotext: " + text.err);
    }
    return text.out;
}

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
        EXPECT_THAT(cards, HasSubstr("XLV Campionato de España de Natación de Inverno Open"));
        EXPECT_EQ(cards, text_of(folder / "access.pdf")) << "sort " << sort;
    }
}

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
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(
        run.out,
        "Escribiuse 1 ficha en 1 folla.\nSen imprimir: 2 inscricións sen serie ou sen pista.\n");
    const std::string cards = text_of(folder / "cards.pdf");
    EXPECT_THAT(cards, HasSubstr("Núñez, Uxía"));
    EXPECT_THAT(cards, Not(HasSubstr("Otero")));
}

}  // namespace
}  // namespace tebrio
