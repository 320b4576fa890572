/*
 * Turns the arguments into a BatchOptions in one pass from left to right, and holds the texts of
 * --help and --version. Flags and options with a number are looked up in two constant tables whose
 * entries carry the function that stores the result; --reader and --paper, which take names, have
 * their own branches in the loop. A fault in the command line goes through refuse(), which throws,
 * so no half-read set of options is returned. A repeated option overwrites what the earlier one
 * stored.
 */
#include "batch_options.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "platform/translate.h"

#ifndef TEBRIO_VERSION
#error "the build names the version in TEBRIO_VERSION"
#endif

namespace tebrio {
namespace {

// Both bounds are inclusive. The parser checks them before it calls `store`, which may therefore
// rely on them, and quotes them in its error message. Lambdas without captures convert to this
// plain function pointer, so the table can be constexpr.
struct NumberOption {
    std::string_view name;
    int low;
    int high;
    void (*store)(Choices& choices, int number);
};

// The window's ranges: its spin controls and the positions of its two choices.
constexpr NumberOption kNumberOptions[] = {
    {"--from", 0, 999, [](Choices& choices, int number) { choices.from_event = number; }},
    {"--to", 0, 999, [](Choices& choices, int number) { choices.to_event = number; }},
    {"--phase", 0, 2,
     [](Choices& choices, int number) { choices.phase = phase_from_index(number).value(); }},
    {"--sort", 0, 1,
     [](Choices& choices, int number) {
         // value() throws when there is no value, so this entry's range must stay within what
         // sort_order_from_index accepts.
         choices.sort_order = sort_order_from_index(number).value();
     }},
    {"--heat-from", 0, 999, [](Choices& choices, int number) { choices.from_heat = number; }},
    {"--heat-to", 0, 999, [](Choices& choices, int number) { choices.to_heat = number; }},
};

// An option without a value. `store` takes the whole BatchOptions rather than the choices, because
// --skip-bad-rows is kept outside them.
struct FlagOption {
    std::string_view name;
    void (*store)(BatchOptions& options);
};

// A new flag needs an entry here and its line in batch_usage(); the parser then finds it and
// refuses a value attached to it.
constexpr FlagOption kFlagOptions[] = {
    {"--skip-bad-rows", [](BatchOptions& options) { options.skip_bad_rows = true; }},
    {"--empty-lanes", [](BatchOptions& options) { options.choices.empty_lanes = true; }},
    {"--stacked", [](BatchOptions& options) { options.choices.stacked = true; }},
};

// Matches the whole name, so a shortened "--stack" is not found. Null only means that the name is
// no flag, and the parser goes on to the other kinds of option.
const FlagOption* flag_option(std::string_view name) {
    for (const FlagOption& option : kFlagOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// The paper's names as the command line spells them.
std::optional<Paper> paper_named(std::string_view name) {
    // The match is case-sensitive: "A4" gives nothing, and the parser refuses it.
    if (name == "a4") {
        return Paper::a4;
    }
    if (name == "letter") {
        return Paper::letter;
    }
    return std::nullopt;
}

// Never returns, so a caller may use a pointer or an optional straight after the check that
// refuses its empty case. `reason` comes already translated; only the hint is translated here.
[[noreturn]] void refuse(const std::string& reason) {
    throw UsageError("tebrio-batch: " + reason + "\n" +
                     tr("Try \"tebrio-batch --help\" for the options."));
}

// Whole decimal numbers only: no sign, blank or base prefix, nothing after the digits.
std::optional<int> whole_number(std::string_view text, int low, int high) {
    // from_chars takes a leading minus, so the first character is tested here; otherwise "-0"
    // would pass as 0.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character that is no digit, so `end` must be the end of the
    // text: "12x" is read as 12 and refused here. A number too large for int sets `error` instead
    // of wrapping round. Leading zeros pass: "007" is 7.
    if (error != std::errc() || end != text.data() + text.size() || number < low || number > high) {
        return std::nullopt;
    }
    return number;
}

// The parser asks here last, after the flags, --reader and --paper, so null means that the option
// is unknown altogether.
const NumberOption* number_option(std::string_view name) {
    for (const NumberOption& option : kNumberOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

// A value that stands as its own argument is consumed by moving `i` on, so the loop does not see
// it again. For "meet.mdb --from 5 out.pdf", index 0 is stored as the database, index 1 takes the
// "5" at index 2, and index 3 is stored as the output.
BatchOptions parse_batch_options(std::span<const std::string_view> arguments) {
    BatchOptions options;
    int paths = 0;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" is too short to be an option and counts as a path, as does everything after
        // "--".
        const bool is_option = !options_ended && argument.size() > 1 && argument.front() == '-';
        if (!is_option) {
            // Checked before the store, so that a third path cannot overwrite the output.
            if (paths == 2) {
                refuse(format_translated("one path too many: \"{}\"", argument));
            }
            (paths++ == 0 ? options.database : options.output) = std::string(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        // Without "=", substr(0, npos) gives the whole argument. Only the first "=" splits, so a
        // value may contain more of them. "--from=" attaches an empty value, which is refused as a
        // number; the next argument is not taken in its place.
        const std::string_view name = argument.substr(0, equals);
        const std::optional<std::string_view> attached =
            equals == std::string_view::npos
                ? std::nullopt
                : std::optional<std::string_view>(argument.substr(equals + 1));

        const FlagOption* const flag = flag_option(name);
        if (name == "--help" || name == "-h" || name == "--version" || flag != nullptr) {
            if (attached) {
                refuse(format_translated("option {} takes no value", name));
            }
            if (flag != nullptr) {
                flag->store(options);
                continue;
            }
            options.request =
                name == "--version" ? BatchOptions::Request::version : BatchOptions::Request::help;
            // Leaves before the paths are counted, so --help works alone. A fault in an argument
            // before it has already thrown.
            return options;
        }

        if (name == "--reader") {
            if (!attached && i + 1 == arguments.size()) {
                refuse(format_translated("option {} needs a value", name));
            }
            // The check above guarantees that `++i` stays in range. The next argument is taken as
            // the value even when it begins with "-".
            const std::string_view value = attached ? *attached : arguments[++i];
            const std::optional<ReaderRoad> road = reader_road_from_name(value);
            if (!road) {
                refuse(format_translated("{0} takes ado or mdbtools, not \"{1}\"", name, value));
            }
            options.reader = *road;
            continue;
        }

        if (name == "--paper") {
            if (!attached && i + 1 == arguments.size()) {
                refuse(format_translated("option {} needs a value", name));
            }
            const std::string_view value = attached ? *attached : arguments[++i];
            const std::optional<Paper> paper = paper_named(value);
            if (!paper) {
                refuse(format_translated("{} takes a4 or letter, not \"{}\"", name, value));
            }
            options.choices.paper = *paper;
            continue;
        }

        const NumberOption* const option = number_option(name);
        if (option == nullptr) {
            // Only an argument with a single dash gets the hint about "--", since it may be a file
            // name such as "-meet.mdb".
            refuse(argument.starts_with("--")
                       ? format_translated("unknown option {}", argument)
                       : format_translated("unknown option {0} (a path that begins with \"-\" "
                                           "goes after \"--\", as in: -- {0})",
                                           argument));
        }
        if (!attached && i + 1 == arguments.size()) {
            refuse(format_translated("option {} needs a value", name));
        }
        const std::string_view value = attached ? *attached : arguments[++i];
        const std::optional<int> number = whole_number(value, option->low, option->high);
        if (!number) {
            refuse(format_translated("{0} takes a whole number from {1} to {2}, not \"{3}\"", name,
                                     option->low, option->high, value));
        }
        option->store(options.choices, *number);
    }
    // Waits for the end of the loop, because the paths may stand after the options.
    if (paths < 2) {
        refuse(paths == 0 ? tr("the database and the PDF to write are missing")
                          : tr("the PDF to write is missing"));
    }
    return options;
}

// The literals join into one string, so editing a line changes the whole text handed to tr(). The
// ranges and defaults are written out by hand and must be kept in step with kNumberOptions and the
// starting values.
std::string batch_usage() {
    return tr(
        "Usage: tebrio-batch [OPTION...] [--] DATABASE OUTPUT.pdf\n"
        "\n"
        "Writes the referee's tokens of the championship database DATABASE (.mdb, or a\n"
        "Lenex start list .lef or .lxf) into OUTPUT.pdf, four cards on every sheet:\n"
        "the generation of the window's button.\n"
        "\n"
        "Options:\n"
        "  --from N         the first event to print, 0 to 999 (default 0)\n"
        "  --to N           the last event to print, 0 to 999 (default 99)\n"
        "  --phase N        0 every phase, 1 the finals, 2 the preliminaries (default 0)\n"
        "  --sort N         0 by lane, 1 by event (default 0)\n"
        "  --heat-from N    the first heat to print in each chosen event, 0 to 999\n"
        "                   (default: the first)\n"
        "  --heat-to N      the last heat to print in each chosen event, 0 to 999\n"
        "                   (default: the last)\n"
        "  --empty-lanes    also a card for every lane of the pool that a printed heat\n"
        "                   leaves empty, swimmer and club left blank\n"
        "  --stacked        place the cards so that the stack of sheets, cut into four\n"
        "                   piles laid top left, top right, bottom left, bottom right,\n"
        "                   reads in order\n"
        "  --paper NAME     a4 or letter (default a4)\n"
        "  --skip-bad-rows  leave out the cards of rows that cannot be read, print the\n"
        "                   others and name the rows left out (exit status 3)\n"
        "  --reader ROAD    read the database only through ROAD: ado (Windows only) or\n"
        "                   mdbtools (default: on Windows ADO, then mdbtools where ADO\n"
        "                   cannot read it; elsewhere mdbtools)\n"
        "  -h, --help       print this help and exit\n"
        "  --version        print the version and exit\n"
        "  --               end the options: every later argument is a path\n"
        "A value follows its option as the next argument or after \"=\" (--from=5).\n"
        "\n"
        "Exit status:\n"
        "  0  the PDF was written with every selected card\n"
        "  1  the generation failed; no PDF was written\n"
        "  2  the command line is wrong\n"
        "  3  the PDF was written, but --skip-bad-rows left cards out\n"
        "  4  the PDF was written, but its summary could not be written out\n"
        "\n"
        "Example: the finals of events 1 and 2, by lane:\n"
        "  tebrio-batch meet.mdb finals.pdf --from 1 --to 2 --phase 1\n"
        "Every lane of heat 3 of event 12 on Letter paper, stacked for cutting:\n"
        "  tebrio-batch meet.mdb heat.pdf --from 12 --to 12 --heat-from 3 --heat-to 3 \\\n"
        "    --empty-lanes --stacked --paper letter\n");
}

// TEBRIO_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
std::string batch_version() {
    return std::string("tebrio-batch " TEBRIO_VERSION "\n") +
           "Copyright (C) 2017-2026 The Tebrio developers" + "\n";
}

}  // namespace tebrio
