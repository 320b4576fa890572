// Where the about box's link to the user guide points: the guide beside the programs or among
// the installed documents, as a file: URL a browser opens; nothing in a folder without it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "specific_classes/user_guide.h"
#include "support/temp_folder.h"

namespace tebrio {
namespace {

namespace fs = std::filesystem;

TEST(UserGuide, IsFoundBesideTheProgramsOrAmongTheInstalledDocuments) {
    const struct {
        const char* layout;
        const char* program_folder;  // inside the temporary folder
        const char* guide;           // where the guide is written, empty for none
        const char* found;           // the URL's path inside the temporary folder
    } cases[] = {
        {"the Windows program folder", "Tebrio", "Tebrio/README.md", "/Tebrio/README.md"},
        {"installed under a prefix", "usr/lib/tebrio", "usr/share/doc/tebrio/README.md",
         "/usr/share/doc/tebrio/README.md"},
        {"beside the programs comes first", "usr/lib/tebrio", "usr/lib/tebrio/README.md",
         "/usr/lib/tebrio/README.md"},
        {"a build tree", "build/bin", "", nullptr},
        {"a folder of that name is no guide", "build/bin", "build/bin/README.md/x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        test::TempFolder temp;
        const fs::path root = fs::canonical(temp.path());
        fs::create_directories(root / c.program_folder);
        if (*c.guide != '\0') {
            fs::create_directories((root / c.guide).parent_path());
            std::ofstream(root / c.guide) << "# Tebrio\n";
        }
        const std::optional<std::string> url = user_guide_url((root / c.program_folder).string());
        if (c.found == nullptr) {
            EXPECT_EQ(url, std::nullopt);
        } else {
            EXPECT_EQ(url, file_url(root.string() + c.found));
        }
    }
}

TEST(UserGuide, PathsBecomeFileUrls) {
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/usr/share/doc/tebrio/README.md", "file:///usr/share/doc/tebrio/README.md"},
        {"/home/uxía/Tebrio 2/README.md", "file:///home/ux%C3%ADa/Tebrio%202/README.md"},
        {"/a#b?c%d/README.md", "file:///a%23b%3Fc%25d/README.md"},
        {"C:\\Program Files\\Tebrio\\README.md", "file:///C:/Program%20Files/Tebrio/README.md"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_url(c.path), c.url);
    }
}

}  // namespace
}  // namespace tebrio
