/*
 * Gives the run's settings object its program folder, its clock and sleep helpers and its
 * about-box texts. The constructor sets only the folder; set_settings_texts fills in the texts
 * afterwards, since they need both that folder and the translations.
 */
#include "specific_classes/config.h"

#include <chrono>
#include <thread>

#include "platform/local_time.h"
#include "platform/translate.h"
#include "specific_classes/user_guide.h"

namespace tebrio {

// The folder is const, so this is the one place where it can be set.
Config::Config(std::string app_path_folder_) : app_path_folder(std::move(app_path_folder_)) {}

std::string Config::current_date() {
    return local_time_text("%Y%m%d");
}

std::string Config::current_time() {
    return local_time_text("%H%M%S");
}

// One clock reading for both halves, so the stamp never mixes two seconds across midnight.
std::string Config::timestamp() {
    return local_time_text("%Y%m%d%H%M%S");
}

// Blocks the calling thread for at least this long; fractions count, so 0.5 waits half a second.
void Config::sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The results of tr are stored as plain strings, so the catalogue must be installed before this
// call: a later change of language leaves them as they are.
void set_settings_texts(Config& config) {
    config.app_name = "Tebrio";
    config.app_version = "v. 0.0.1 - 20170309";
    config.app_description = tr("Generator of referee's tokens for swimming.");
    config.app_copyright = "Copyright (C) 2017-2026 The Tebrio developers";
    // Without a guide the field becomes an empty string, which readers of it must be ready for.
    config.app_user_guide = user_guide_url(config.app_path_folder).value_or("");
    config.app_developer = "The Tebrio developers";
    config.app_license =
        tr("Copyright (C) 2017-2026 The Tebrio developers\n"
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
           "program. If not, see <https://www.gnu.org/licenses/>.");
}

}  // namespace tebrio
