// Which phasecodes each phase choice prints, and the phase word the same code puts on a card:
// a final is chosen with the finals and printed FINAL, never one without the other.

#include <gtest/gtest.h>

#include "specific_classes/referee_tokens/phase_code.h"
#include "specific_classes/referee_tokens/records.h"

namespace tebrio {
namespace {

TEST(PhaseCode, EachChoiceSelectsItsCodesAndTheCardSaysTheSamePhase) {
    const struct {
        std::int64_t code;
        const char* word;
        bool all, finals, preliminaries;
    } cases[] = {
        {1, "FINAL", true, true, false}, {2, "PRELIM", true, false, true},
        {0, "", true, false, false},  // a round that is neither: only with every phase
        {3, "", true, false, false},     {-1, "", true, false, false},
        {12, "", true, false, false},  // not read digit by digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(phase_selects(Phase::all, c.code), c.all);
        EXPECT_EQ(phase_selects(Phase::finals, c.code), c.finals);
        EXPECT_EQ(phase_selects(Phase::preliminaries, c.code), c.preliminaries);
        EXPECT_EQ(Event("F", "100L", Value("ABS"), c.code, 1, 1, "").phase_desc(), c.word);
    }
}

}  // namespace
}  // namespace tebrio
