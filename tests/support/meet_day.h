#pragma once
// A meet day in a pool of eight lanes whose heats leave lanes empty, for the cards of empty
// lanes, one heat printed again and the sheets stacked for cutting.

#include <cstdint>
#include <string>
#include <vector>

#include "support/championship_db.h"

namespace tebrio::fixture {

struct MeetDaySwim {
    int event;  // the session order
    int heat;
    int lane;
};

// Event 11: one heat with all eight lanes. Event 12: heat 1 full, heat 2 lanes 1 to 7,
// heat 3 lanes 2, 4 and 5, heat 4 lane 8 alone. Event 13: heat 3 with lanes 3 and 6. The
// results come in no order of theirs.
const std::vector<MeetDaySwim>& meet_day_swims();

// The swimmer of a swim has the licence "L" event heat lane ("L1235"), so a card names
// where it belongs.
std::string meet_day_licence(int event, int heat, int lane);

ChampionshipDb meet_day_championship();

}  // namespace tebrio::fixture
