// The Windows chain of roads, ADO first and mdbtools where ADO cannot give the rows, built
// here from a stand-in for ADO (which cannot run here) and the real mdbtools road on files
// of our own fixture writer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "database/scoped_test_state.h"
#include "specific_classes/config.h"
#include "specific_classes/database/ado_reader.h"
#include "specific_classes/database/fall_through_reader.h"
#include "specific_classes/database/mdb_tools_reader.h"
#include "specific_classes/database/reader_road.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "support/championship_db.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The ways ADO lets a reading down: no provider or no file, or a provider that opens the
// file but cannot run the statements (wine's ADO is one such).
enum class AdoFault { none, cannot_open, cannot_execute };

class StandInAdo : public AdoProvider {
  public:
    explicit StandInAdo(AdoFault fault) : fault_(fault) {}

    std::unique_ptr<AdoConnection> open(const std::string&) override {
        if (fault_ == AdoFault::cannot_open) {
            throw AdoError("Provider cannot be found. It may not be properly installed.");
        }
        return std::make_unique<Connection>(fault_);
    }

  private:
    class Connection : public AdoConnection {
      public:
        explicit Connection(AdoFault fault) : fault_(fault) {}
        Rows execute(const std::string&) override {
            if (fault_ == AdoFault::cannot_execute) {
                throw AdoError("Operation is not supported for this type of object.");
            }
            // What a table read through ADO looks like: not the file's rows.
            return {{Value("through ADO"), Value("Lugo")}};
        }
        void close() override {}

      private:
        const AdoFault fault_;
    };
    const AdoFault fault_;
};

FallThroughReader chain(AdoFault fault) {
    return FallThroughReader(std::make_unique<AdoReader>(std::make_unique<StandInAdo>(fault), true),
                             std::make_unique<MdbToolsReader>());
}

class ReaderFallThrough : public testing::Test {
  protected:
    std::string written(const fixture::ChampionshipDb& db) {
        const fs::path path = folder_ / "meet.mdb";
        db.write(path);
        return path.string();
    }

    test::TempFolder folder_;
};

TEST_F(ReaderFallThrough, MdbtoolsReadsWhereAdoCannotAndOneConsoleLineSaysSo) {
    fixture::ChampionshipDb db;
    db.championship("Campionato Galego", "Lugo");
    const std::string path = written(db);
    const struct {
        AdoFault fault;
        std::string first_cell;
        std::string console;
    } cases[] = {
        {AdoFault::none, "through ADO", ""},
        {AdoFault::cannot_open, "Campionato Galego",
         "ADO could not give the rows (Provider cannot be found. It may not be properly "
         "installed.): reading through mdbtools\n"},
        {AdoFault::cannot_execute, "Campionato Galego",
         "ADO could not give the rows (Operation is not supported for this type of object.): "
         "reading through mdbtools\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_cell + " " + c.console);
        FallThroughReader reader = chain(c.fault);
        test::CapturedFd out(1);
        const TablesRead read =
            reader.read(path, {{"championship", "select champdesc, location from championship"}},
                        {"phase", "startdate"});
        EXPECT_EQ(out.text(), c.console);
        ASSERT_EQ(read.results.size(), 1u);
        ASSERT_TRUE(read.results[0].ok());
        EXPECT_EQ(read.results[0].rows().at(0).at(0).text_form(), c.first_cell);
        // Only the road that read the tables looks the dates up.
        EXPECT_EQ(read.dates != nullptr, c.fault != AdoFault::none);
    }
}

// Both roads fail: the message is mdbtools', which tells what is wrong with the file, and it
// names why ADO could not be used.
TEST_F(ReaderFallThrough, WhenBothFailTheFilesOwnFaultLeadsAndAdosReasonFollows) {
    fixture::ChampionshipDb db;
    db.championship("Campionato Galego", "Lugo").schema("clubdesc").omit();
    const std::string path = written(db);
    Config config(test::built_program_folder().string());
    FallThroughReader reader = chain(AdoFault::cannot_open);
    RefereeTokens referee_tokens(config, reader);
    try {
        referee_tokens.report(path, (folder_ / "cards.pdf").string(), Choices{});
        FAIL() << "the generation went through";
    } catch (const GenerationError& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "Cannot read the table clubdesc of \"" + path +
                      "\": the file has no table clubdesc (ADO could not be used: Provider "
                      "cannot be found. It may not be properly installed.)");
    }
    EXPECT_FALSE(fs::exists(folder_ / "cards.pdf"));
}

TEST(ReaderRoads, TheCommandLineNamesAndThisPlatformsRoads) {
    EXPECT_EQ(reader_road_from_name("ado"), ReaderRoad::ado);
    EXPECT_EQ(reader_road_from_name("mdbtools"), ReaderRoad::mdbtools);
    EXPECT_EQ(reader_road_from_name("ADO"), std::nullopt);
    EXPECT_EQ(reader_road_from_name(""), std::nullopt);
    EXPECT_EQ(make_championship_reader(ReaderRoad::platform_default, ".")->road(), "mdbtools");
    EXPECT_EQ(make_championship_reader(ReaderRoad::mdbtools, ".")->road(), "mdbtools");
    EXPECT_THROW(make_championship_reader(ReaderRoad::ado, "."), ReaderUnavailable);
}

}  // namespace
}  // namespace tebrio
