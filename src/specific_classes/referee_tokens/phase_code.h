#pragma once
// The phasecode of the phase and result tables: what its numbers mean is written here alone,
// for the database's rows, the rows a Lenex start list becomes, the card's phase word and
// the choice of a phase.

#include <cstdint>

#include "specific_classes/referee_tokens/choices.h"

namespace tebrio {

inline constexpr std::int64_t kFinalPhaseCode = 1;
inline constexpr std::int64_t kPreliminaryPhaseCode = 2;
// Any other code is a round that is neither; it is printed without a phase word and chosen
// only with every phase.
inline constexpr std::int64_t kOtherRoundPhaseCode = 0;

constexpr bool phase_selects(Phase chosen, std::int64_t phase_code) {
    switch (chosen) {
        case Phase::finals:
            return phase_code == kFinalPhaseCode;
        case Phase::preliminaries:
            return phase_code == kPreliminaryPhaseCode;
        case Phase::all:
            break;
    }
    return true;
}

}  // namespace tebrio
