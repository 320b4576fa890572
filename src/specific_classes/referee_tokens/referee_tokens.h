#pragma once
// One generation of referee's tokens: read the five tables, build and join the records,
// order and select the tokens, and lay them out as card sheets in the PDF.

#include <string>

namespace tebrio {

class Config;

class RefereeTokens {
public:
    explicit RefereeTokens(Config& config) : config(config) {}

    // Writes the PDF and returns when it is complete. Throws GenerationError, with a message
    // for the user, when the generation cannot be completed; nothing is written then.
    void report(const std::string& dbs_path, const std::string& report_path, int from_event,
                int to_event, int phase);

    Config& config;
    int sort_order = 0;  // 0 by lane, 1 by event
};

}  // namespace tebrio
