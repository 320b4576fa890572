/*
 * Turns a road's name into a ReaderRoad, and a ReaderRoad into the reader that serves it. The
 * platform is settled at compile time by kHasAdo, which decides both whether ADO may be made and
 * where the mdbtools programs are looked for. A road asked for outright gets that reader alone or
 * an exception; the default on Windows joins the two.
 */
#include "specific_classes/database/reader_road.h"

#include "platform/platform_code.h"
#include "platform/translate.h"
#include "specific_classes/database/ado_reader.h"
#include "specific_classes/database/fall_through_reader.h"
#include "specific_classes/database/mdb_tools_reader.h"

namespace tebrio {
namespace {

constexpr bool kHasAdo = kPlatform == Platform::win;

// On Windows the programs come with us, in a folder of their own beside ours; elsewhere
// they are the system's, on the search path.
std::unique_ptr<ChampionshipReader> mdb_tools_reader(const std::string& program_folder) {
    MdbSqlSettings settings;
    if (kHasAdo) {
        settings.programs_folder = program_folder + kPathSeparator + "mdbtools";
    }
    return std::make_unique<MdbToolsReader>(std::move(settings));
}

}  // namespace

// The match is exact, case included, so "ADO" gives nothing. platform_default has no name here.
std::optional<ReaderRoad> reader_road_from_name(std::string_view name) {
    if (name == "ado") {
        return ReaderRoad::ado;
    }
    if (name == "mdbtools") {
        return ReaderRoad::mdbtools;
    }
    return std::nullopt;
}

std::unique_ptr<ChampionshipReader> make_championship_reader(ReaderRoad road,
                                                             const std::string& program_folder) {
    switch (road) {
        case ReaderRoad::ado:
            if (!kHasAdo) {
                throw ReaderUnavailable(
                    tr("the database cannot be read through ADO here: ADO exists only on "
                       "Windows; mdbtools reads it"));
            }
            return std::make_unique<AdoReader>();
        case ReaderRoad::mdbtools:
            return mdb_tools_reader(program_folder);
        // Leaves the switch for the code below, where the platform picks the reader and nothing is
        // thrown here for a missing ADO.
        case ReaderRoad::platform_default:
            break;
    }
    if (!kHasAdo) {
        return mdb_tools_reader(program_folder);
    }
    return std::make_unique<FallThroughReader>(std::make_unique<AdoReader>(nullptr, true),
                                               mdb_tools_reader(program_folder));
}

}  // namespace tebrio
