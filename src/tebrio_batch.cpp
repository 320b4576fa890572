// tebrio-batch: the generate command without the window, for batch printing, tests and
// benchmarks. It runs exactly the generation of the window's button and finds its catalogue
// and font in its own program folder, like the window program.
//
//   tebrio-batch DATABASE OUTPUT.pdf [--from N] [--to N] [--phase 0|1|2] [--sort 0|1]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <wx/init.h>

#include "platform/path_text.h"
#include "platform/program_folder.h"
#include "platform/translate.h"
#include "platform/value.h"
#include "specific_classes/config.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/referee_tokens/referee_tokens.h"

namespace {

constexpr const char* kUsage = tebrio::tr_noop(
    "usage: tebrio-batch DATABASE OUTPUT.pdf [--from N] [--to N] [--phase 0|1|2] [--sort 0|1]\n");

void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

struct Choices {
    std::string database;
    std::string output;
    int from_event = 0;
    int to_event = 99;
    int phase = 0;
    int sort_order = 0;
};

std::optional<int> number_in(std::string_view text, int low, int high) {
    const auto number = tebrio::Value(std::string(text)).to_int();
    if (!number || *number < low || *number > high) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

// Nothing when the command line is wrong; the reason has been printed.
std::optional<Choices> parse(int argc, char** argv) {
    Choices choices;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        struct Option {
            const char* name;
            int* target;
            int low;
            int high;
        };
        const Option options[] = {{"--from", &choices.from_event, 0, 999},
                                  {"--to", &choices.to_event, 0, 999},
                                  {"--phase", &choices.phase, 0, 2},
                                  {"--sort", &choices.sort_order, 0, 1}};
        bool matched = false;
        for (const Option& option : options) {
            if (arg != option.name) {
                continue;
            }
            matched = true;
            const std::optional<int> value =
                i + 1 < argc ? number_in(argv[i + 1], option.low, option.high) : std::nullopt;
            if (!value) {
                print(tebrio::format_translated(
                          "tebrio-batch: {} takes a whole number from {} to {}\n", option.name,
                          option.low, option.high) +
                      tebrio::tr(kUsage));
                return std::nullopt;
            }
            *option.target = *value;
            ++i;
        }
        if (matched) {
            continue;
        }
        if (arg.size() > 2 && arg.substr(0, 2) == "--") {
            print(tebrio::format_translated("tebrio-batch: unknown option {}\n", argv[i]) +
                  tebrio::tr(kUsage));
            return std::nullopt;
        }
        (positional == 0 ? choices.database : choices.output) = std::string(arg);
        if (++positional > 2) {
            print(tebrio::tr("tebrio-batch: too many arguments\n") + tebrio::tr(kUsage));
            return std::nullopt;
        }
    }
    if (positional != 2) {
        print(tebrio::tr(kUsage));
        return std::nullopt;
    }
    return choices;
}

// Paths are taken relative to the folder the command was started in, before the program
// folder becomes the working folder.
std::string absolute(const std::string& path, const std::string& start_folder) {
    if (tebrio::to_path(path).is_absolute()) {
        return path;
    }
    return start_folder + tebrio::kPathSeparator + path;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx_base;
    if (!wx_base.IsOk()) {
        print(tebrio::tr("tebrio-batch: wxWidgets could not be initialised\n"));
        return 1;
    }
    const std::string start_folder = tebrio::working_folder();
    const std::string folder = tebrio::program_folder();
    tebrio::change_working_folder(folder);
    tebrio::Config config(folder, tebrio::kPlatformCode);
    // Before the command line is read, so that its complaints are in the user's language too.
    tebrio::install_catalogue(config.language);
    tebrio::set_settings_texts(config);
    const std::optional<Choices> choices = parse(argc, argv);
    if (!choices) {
        return 2;
    }

    tebrio::RefereeTokens referee_tokens(config);
    referee_tokens.sort_order = choices->sort_order;
    try {
        referee_tokens.report(absolute(choices->database, start_folder),
                              absolute(choices->output, start_folder), choices->from_event,
                              choices->to_event, choices->phase);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    } catch (...) {
        print(tebrio::tr("the generation ended with an unknown failure") + "\n");
        return 1;
    }
    return 0;
}
