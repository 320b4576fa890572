#pragma once
// The window program's choice of the road that reads the database: the setting "reader" of
// the group "database" in the preferences store, "ado" or "mdbtools", read once at start-up.
// Unset, the platform's own road.

#include <wx/fileconf.h>

#include <memory>
#include <string>

#include "specific_classes/database/championship_reader.h"

namespace tebrio {

// The reader for the road `store` names. A road that is unknown or that this platform lacks
// is said in a message and on the console, and the platform's own road is taken instead.
std::unique_ptr<ChampionshipReader> preferred_reader(wxFileConfig& store,
                                                     const std::string& program_folder);
// The same, from the shared preferences store when one is set, else from the user's own
// preferences file.
std::unique_ptr<ChampionshipReader> preferred_reader(const std::string& program_folder);

}  // namespace tebrio
