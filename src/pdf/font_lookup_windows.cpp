// Windows has no fontconfig: the lookup goes through the fonts in the system's fonts
// folder, the faces that Windows itself uses for each script first.

#include <windows.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "pdf/error.h"
#include "pdf/font_file.h"
#include "pdf/font_lookup.h"
#include "platform/path_text.h"

namespace tebrio::pdf {
namespace {

// Sans-serif faces that come with Windows, widest coverage first: Latin, Greek, Cyrillic,
// Hebrew and Arabic; Devanagari and the other Indian scripts; Chinese, Japanese, Korean.
constexpr std::array kPreferred = {
    "segoeui.ttf", "arial.ttf", "tahoma.ttf", "Nirmala.ttf",  "Nirmala.ttc",
    "mangal.ttf",  "msyh.ttc",  "simsun.ttc", "msgothic.ttc", "malgun.ttf",
};

std::filesystem::path fonts_folder() {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    return std::filesystem::path(windows) / L"Fonts";
}

class FontsFolderLookup final : public FontLookup {
  public:
    FontsFolderLookup() {
        const std::filesystem::path folder = fonts_folder();
        std::error_code error;
        for (const char* name : kPreferred) {
            const std::filesystem::path path = folder / name;
            if (std::filesystem::is_regular_file(path, error)) {
                candidates_.push_back(to_text(path));
            }
        }
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::filesystem::path extension = it->path().extension();
            if (extension == L".ttf" || extension == L".TTF" || extension == L".ttc" ||
                extension == L".TTC") {
                const std::string path = to_text(it->path());
                if (std::find(candidates_.begin(), candidates_.end(), path) == candidates_.end()) {
                    candidates_.push_back(path);
                }
            }
        }
    }

    std::optional<FontLocation> covering(char32_t c) override {
        for (const std::string& path : candidates_) {
            FontFile* face = open(path);
            if (face && !face->lacks(c)) {
                return FontLocation{path, 0};
            }
        }
        return std::nullopt;
    }

  private:
    // The first face of each file, read once; a file that is no TrueType face is skipped.
    FontFile* open(const std::string& path) {
        auto [at, inserted] = opened_.try_emplace(path);
        if (inserted) {
            try {
                at->second = std::make_unique<FontFile>(path);
            } catch (const Error&) {
            }
        }
        return at->second.get();
    }

    std::vector<std::string> candidates_;
    std::unordered_map<std::string, std::unique_ptr<FontFile>> opened_;
};

}  // namespace

std::unique_ptr<FontLookup> system_font_lookup() {
    return std::make_unique<FontsFolderLookup>();
}

}  // namespace tebrio::pdf
