// tebrio-batch: the generate command without the window, for batch printing, tests and
// benchmarks. It runs exactly the generation of the window's button and finds its catalogue
// and font in its own program folder, like the window program.
//
//   tebrio-batch [OPTION...] [--] DATABASE OUTPUT.pdf      (tebrio-batch --help for the options)
// DATABASE may also be a Lenex start list (.lef, or .lxf zipped).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <wx/init.h>

#include "batch_options.h"
#include "platform/command_line_arguments.h"
#include "platform/path_text.h"
#include "platform/platform_code.h"
#include "platform/process/termination.h"
#include "platform/program_folder.h"
#include "platform/toolkit_log.h"
#include "platform/translate.h"
#include "specific_classes/config.h"
#include "specific_classes/database/reader_road.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/referee_tokens/referee_tokens.h"
#include "specific_classes/start_up.h"

namespace {

void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// Paths are taken relative to the folder the command was started in, before the program
// folder becomes the working folder. Nothing when it is relative and that folder is gone.
std::optional<std::string> absolute(const std::string& path,
                                    const std::optional<std::string>& start_folder) {
    if (tebrio::to_path(path).is_absolute()) {
        return path;
    }
    if (!start_folder) {
        return std::nullopt;
    }
    return *start_folder + tebrio::kPathSeparator + path;
}

// A message on standard error; false when it could not be written (a closed pipe, a full
// disk), which is a failure of its own.
bool say(const std::string& message) {
    return std::fprintf(stderr, "%s\n", message.c_str()) >= 0 && std::fflush(stderr) == 0;
}

// Help and version go to standard output; a full disk or a reader that went away is a
// failure too, said on standard error.
int print_to_standard_output(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) != EOF && std::fflush(stdout) != EOF) {
        return 0;
    }
    const int error = errno;
    print(tebrio::format_translated("tebrio-batch: cannot write to standard output: {}",
                                    std::generic_category().message(error)) +
          "\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const tebrio::Utf8Console console;
    tebrio::termination::ignore_broken_pipes();
    tebrio::termination::install_handlers(-1);
    wxInitializer wx_base;
    if (!wx_base.IsOk()) {
        print(tebrio::tr("tebrio-batch: wxWidgets could not be initialised\n"));
        return 1;
    }
    tebrio::discard_toolkit_log();
    // Before anything else: the folder the command was started in may be gone already.
    const std::optional<std::string> start_folder = tebrio::existing_working_folder();
    const std::string folder = tebrio::program_folder();
    // Before the command line is read, so that its complaints are in the user's language too.
    const std::unique_ptr<tebrio::Config> config = tebrio::start_up(
        folder, [](const std::string& language) { tebrio::install_catalogue(language); });
    const std::vector<std::string> given = tebrio::command_line_arguments(argc, argv);
    const std::vector<std::string_view> arguments(given.begin() + (given.empty() ? 0 : 1),
                                                  given.end());
    tebrio::BatchOptions options;
    try {
        options = tebrio::parse_batch_options(arguments);
    } catch (const tebrio::UsageError& refusal) {
        print(std::string(refusal.what()) + "\n");
        return 2;
    }
    if (options.request == tebrio::BatchOptions::Request::help) {
        return print_to_standard_output(tebrio::batch_usage());
    }
    if (options.request == tebrio::BatchOptions::Request::version) {
        return print_to_standard_output(tebrio::batch_version());
    }
    // A road this platform lacks is a wrong command line, refused before anything is read.
    std::unique_ptr<tebrio::ChampionshipReader> reader;
    try {
        reader = tebrio::make_championship_reader(options.reader, folder);
    } catch (const tebrio::ReaderUnavailable& refusal) {
        print("tebrio-batch: " + std::string(refusal.what()) + "\n");
        return 2;
    }

    for (const std::string* path : {&options.database, &options.output}) {
        if (!absolute(*path, start_folder)) {
            say(tebrio::format_translated(
                "Cannot find \"{}\": the folder it is relative to no longer exists", *path));
            return 1;
        }
    }

    tebrio::RefereeTokens referee_tokens(*config, *reader);
    if (options.skip_bad_rows) {
        referee_tokens.skip_bad_rows = [](const tebrio::LeftOut&) { return true; };
    }
    tebrio::GenerationSummary written;
    try {
        written = referee_tokens.report(*absolute(options.database, start_folder),
                                        *absolute(options.output, start_folder), options.choices);
    } catch (const std::exception& failure) {
        say(failure.what());
        return 1;
    } catch (...) {
        say(tebrio::tr("the generation ended with an unknown failure"));
        return 1;
    }
    // Never silent: every row that took a card is named, and the status tells a script. The
    // PDF is in place by now, so a summary that cannot be written must not look like a run
    // that wrote nothing.
    bool told = true;
    for (const std::string& row : written.left_out.rows) {
        told = say(tebrio::format_translated("tebrio-batch: left out: {}", row)) && told;
    }
    if (written.left_out.cards > 0) {
        told = say(tebrio::left_out_text(written)) && told;
    }
    told = print_to_standard_output(tebrio::written_text(written) + "\n") == 0 && told;
    if (!told) {
        return 4;
    }
    return written.left_out.cards == 0 ? 0 : 3;
}
