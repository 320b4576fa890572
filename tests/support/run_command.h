#pragma once
// Runs a command without a shell and collects what it printed, for tests that check files
// with real tools.

#include <string>
#include <string_view>
#include <vector>

namespace tebrio::test {

struct CommandResult {
    std::string out;
    std::string err;
    int exit_status = -1;  // -1 when the command was ended by a signal
    int signal = 0;

    bool succeeded() const { return exit_status == 0; }
};

// Starts argv[0] (looked up in PATH), feeds it `input` on its standard input and waits for
// it to end. Throws std::system_error when the command cannot be started.
CommandResult run_command(const std::vector<std::string>& argv, std::string_view input = {});

}  // namespace tebrio::test
