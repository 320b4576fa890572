#pragma once
// tebrio-batch's command line: the two paths, the window's choices, --skip-bad-rows, the
// road that reads the database, and the requests for help and the version. Kept apart from
// the program so that every form of the command line can be tried without running a
// generation.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "specific_classes/database/reader_road.h"
#include "specific_classes/referee_tokens/choices.h"

namespace tebrio {

struct BatchOptions {
    enum class Request { generate, help, version };

    Request request = Request::generate;
    std::string database;
    std::string output;
    // The window's starting values unless an option says otherwise.
    Choices choices;
    bool skip_bad_rows = false;
    ReaderRoad reader = ReaderRoad::platform_default;
};

// A command line that cannot run. The message names the argument at fault and points to
// --help; it is already translated.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name. Options may stand before, between or after
// the paths; "--" ends them. The first --help or --version wins over everything after it.
BatchOptions parse_batch_options(std::span<const std::string_view> arguments);

// The text of --help: usage, every option, the exit statuses and an example.
std::string batch_usage();

// The text of --version.
std::string batch_version();

}  // namespace tebrio
