#pragma once
// The start-up that the window program and tebrio-batch share, so that both run their
// generation from the same place with the same settings.

#include <functional>
#include <memory>
#include <string>

#include "specific_classes/config.h"

namespace tebrio {

// Makes `program_folder` the working folder, makes the one Config, installs the message
// catalogue of its language through `localization`, and looks up the settings texts in it.
// The database reader is made apart (make_championship_reader), once the road the user
// wants is known.
std::unique_ptr<Config> start_up(const std::string& program_folder,
                                 const std::function<void(const std::string&)>& localization);

}  // namespace tebrio
