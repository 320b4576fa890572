#include "support/long_texts.h"

namespace tebrio::fixture {

ChampionshipDb long_text_championship() {
    using T = LongTexts;
    ChampionshipDb db;
    db.schema("clubdesc").set_type("mediumdesc", ColumnType::text(100));
    db.championship(T::kTitle, T::kVenue).club(T::kClubCode, T::kClubName);
    db.phase("F", "200E", T::kCategory, 2, 1, 999, "30/09/2026");
    for (int k = 0; k < 4; ++k) {
        db.registration(k + 1, T::kLicence, T::kFamilyName, T::kGivenName, "F", T::kClubCode, 2008);
        db.result("F", "200E", T::kCategory, 2, k + 1, 32767, 32767);
    }
    return db;
}

}  // namespace tebrio::fixture
