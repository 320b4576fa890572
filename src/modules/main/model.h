#pragma once

#include "specific_classes/referee_tokens/referee_tokens.h"

namespace tebrio {

class ChampionshipReader;
class Config;

// The main window's data: the one token collection of the run.
class Model {
  public:
    Model(Config& config, ChampionshipReader& reader) : referee_tokens(config, reader) {}

    RefereeTokens referee_tokens;
};

}  // namespace tebrio
