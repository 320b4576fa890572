#pragma once
// The one settings object of a run: about-box texts, program folder and language.

#include <string>

namespace tebrio {

class Config {
  public:
    explicit Config(std::string app_path_folder);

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

    // Local date "%Y%m%d", time "%H%M%S", and both joined (fourteen digits).
    static std::string current_date();
    static std::string current_time();
    static std::string timestamp();
    static void sleep(double seconds);
};

// The settings that start-up fills in, in their order. The translatable ones are
// looked up now, once.
void set_settings_texts(Config& config);

}  // namespace tebrio
