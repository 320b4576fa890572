/*
 * Builds a championship of one club and one event in which four swimmers, numbered 1 to 4, share
 * the same long texts.
 */
#include "support/long_texts.h"

namespace tebrio::fixture {

ChampionshipDb long_text_championship() {
    using T = LongTexts;
    ChampionshipDb db;
    // kClubName is 100 characters long, so the column takes that width before the club is added.
    db.schema("clubdesc").set_type("mediumdesc", ColumnType::text(100));
    db.championship(T::kTitle, T::kVenue).club(T::kClubCode, T::kClubName);
    const Event event{.eventcode = "200E",
                      .categorycode = T::kCategory,
                      .phasecode = 2,
                      .sessionorder = 999,
                      .startdate = "30/09/2026"};
    db.event(event);
    // 32767 is the largest signed 16-bit integer.
    for (int k = 0; k < 4; ++k) {
        db.swimmer({.registerid = k + 1,
                    .license = T::kLicence,
                    .familyname = T::kFamilyName,
                    .givenname = T::kGivenName,
                    .clubcode = T::kClubCode})
            .swim(event, k + 1, 32767, 32767);
    }
    return db;
}

}  // namespace tebrio::fixture
