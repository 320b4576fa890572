#pragma once
// The one settings object of a run: about-box texts, program folder, language and
// platform codes, and the one Database.

#include <memory>
#include <string>

#include "platform/platform_code.h"
#include "specific_classes/database/database.h"

namespace tebrio {

class Config {
  public:
    Config(std::string app_path_folder, Platform platform);
    // With the provider of ADO connections that the "win" database back end uses.
    Config(std::string app_path_folder, Platform platform, std::unique_ptr<AdoProvider> ado);

    std::string app_name;
    std::string app_version;
    std::string app_description;
    std::string app_copyright;
    // The shipped user guide as a file: URL; empty where none is found.
    std::string app_user_guide;
    std::string app_developer;
    std::string app_license;
    const std::string app_path_folder;
    const std::string language = "gl";
    const Platform platform;
    Database dbs;

    // Local date "%Y%m%d", time "%H%M%S", and both joined (fourteen digits).
    static std::string current_date();
    static std::string current_time();
    static std::string timestamp();
    static void sleep(double seconds);
    void close_dbs();
};

// The settings that start-up fills in, in their order. The translatable ones are
// looked up now, once.
void set_settings_texts(Config& config);

}  // namespace tebrio
