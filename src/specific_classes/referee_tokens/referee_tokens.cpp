#include "specific_classes/referee_tokens/referee_tokens.h"

#include "specific_classes/generation_error.h"

namespace tebrio {

void RefereeTokens::report(const std::string&, const std::string&, int, int, int) {
    throw GenerationError("the token collection is not built yet");
}

}  // namespace tebrio
