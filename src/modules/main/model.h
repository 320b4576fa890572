#pragma once

#include "specific_classes/referee_tokens/referee_tokens.h"

namespace tebrio {

class Config;

// The main window's data: the one token collection of the run.
class Model {
  public:
    explicit Model(Config& config) : referee_tokens(config) {}

    RefereeTokens referee_tokens;
};

}  // namespace tebrio
