/*
 * Builds one fixed set of swims and the championship database that holds them. The list is made
 * once, on first use, and shared by reference. The championship walks it in its stored order, so
 * registration numbers follow that order and not event, heat or lane.
 */
#include "support/meet_day.h"

#include <algorithm>

namespace tebrio::fixture {

const std::vector<MeetDaySwim>& meet_day_swims() {
    static const std::vector<MeetDaySwim> swims = [] {
        std::vector<MeetDaySwim> all;
        for (int lane = 1; lane <= 8; ++lane) {
            all.push_back({11, 1, lane});
            all.push_back({12, 1, lane});
        }
        for (int lane = 1; lane <= 7; ++lane) {
            all.push_back({12, 2, lane});
        }
        for (const int lane : {5, 2, 4}) {
            all.push_back({12, 3, lane});
        }
        all.push_back({12, 4, 8});
        all.push_back({13, 3, 6});
        all.push_back({13, 3, 3});
        // The reversal puts event 13, heat 3, lane 3 first, so that swim gets registration 1.
        std::reverse(all.begin(), all.end());
        return all;
    }();
    return swims;
}

std::string meet_day_licence(int event, int heat, int lane) {
    // Nothing separates the numbers, so licences stay distinct only while heat and lane have one
    // digit each.
    return "L" + std::to_string(event) + std::to_string(heat) + std::to_string(lane);
}

ChampionshipDb meet_day_championship() {
    ChampionshipDb db;
    db.championship("Trofeo Cidade de Lugo", "LUGO").club("LUG", "Club Natación Lugo");
    const char* const codes[] = {"100L", "200E", "50M"};
    for (int event = 11; event <= 13; ++event) {
        // The code's index is the event less 11, so event 13 takes "50M"; an event outside 11 to
        // 13 would read beyond the array.
        db.phase("F", codes[event - 11], "ABS", 1, 1, event, "04/03/2017");
    }
    int registration = 0;
    for (const MeetDaySwim& swim : meet_day_swims()) {
        ++registration;
        db.registration(registration, meet_day_licence(swim.event, swim.heat, swim.lane), "Pazos",
                        "Iria", "F", "LUG", 2008);
        db.result("F", codes[swim.event - 11], "ABS", 1, registration, swim.heat, swim.lane);
    }
    return db;
}

}  // namespace tebrio::fixture
