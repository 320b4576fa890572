/*
 * Moves to the program folder, builds the Config, then runs `localization` with its language
 * before the settings texts are looked up.
 */
#include "specific_classes/start_up.h"

#include "platform/program_folder.h"

namespace tebrio {

std::unique_ptr<Config> start_up(const std::string& program_folder,
                                 const std::function<void(const std::string&)>& localization) {
    change_working_folder(program_folder);
    auto config = std::make_unique<Config>(program_folder);
    localization(config->language);
    set_settings_texts(*config);
    return config;
}

}  // namespace tebrio
