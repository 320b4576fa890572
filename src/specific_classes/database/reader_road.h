#pragma once
// Which road reads the championship database, and the one place that makes its reader:
// the platform decides here and nowhere else in the domain.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "specific_classes/database/championship_reader.h"

namespace tebrio {

enum class ReaderRoad {
    // The platform's own: mdbtools on Linux; on Windows ADO, then mdbtools where ADO cannot
    // give the rows.
    platform_default,
    ado,
    mdbtools,
};

// "ado" or "mdbtools", as the command line and the preferences give them; nothing for any
// other text.
std::optional<ReaderRoad> reader_road_from_name(std::string_view name);

// A road this platform does not have. The message is translated and names the road.
class ReaderUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The reader of `road` for the programs in `program_folder` (Windows ships the mdbtools
// programs in a folder beside them). Throws ReaderUnavailable.
std::unique_ptr<ChampionshipReader> make_championship_reader(ReaderRoad road,
                                                             const std::string& program_folder);

}  // namespace tebrio
