// The line that ends a generation: cards and sheets counted as the layout places them, the
// singular where one is meant, thousands grouped, and the Galician catalogue's words and
// separator when it is installed.

#include <gtest/gtest.h>

#include <string>

#include "platform/program_folder.h"
#include "platform/translate.h"
#include "specific_classes/referee_tokens/generation_summary.h"
#include "support/program_folder.h"

namespace tebrio {
namespace {

struct Case {
    std::size_t cards;
    // Four cards fill a sheet and a started sheet counts whole, so 1533 cards need 383 full sheets
    // plus one for the last card, 384. No cards at all still count as one sheet.
    std::size_t sheets;
    const char* english;
};

TEST(GenerationSummary, CountsCardsAndSheetsInWords) {
    const Case cases[] = {
        {0, 1, "Written 0 cards on 1 sheet."},
        {1, 1, "Written 1 card on 1 sheet."},
        {4, 1, "Written 4 cards on 1 sheet."},
        {5, 2, "Written 5 cards on 2 sheets."},
        {1533, 384, "Written 1,533 cards on 384 sheets."},
        {1000000, 250000, "Written 1,000,000 cards on 250,000 sheets."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sheets_for(c.cards), c.sheets) << c.cards << " cards";
        // The sheet count passed in is the computed one, so a wrong sheets_for fails here as well
        // as above.
        EXPECT_EQ(written_text({c.cards, sheets_for(c.cards)}), c.english);
    }
}

TEST(GenerationSummary, SaysHowManyCardsAreForEmptyLanes) {
    const struct {
        // The empty-lane cards are part of the cards, not added to them. When they are all of the
        // cards, as in 1 of 1, the sentence drops "of them 1".
        std::size_t cards, empty;
        const char* english;
    } cases[] = {
        {1, 1, "Written 1 card on 1 sheet, for an empty lane."},
        {3, 1, "Written 3 cards on 1 sheet, of them 1 for an empty lane."},
        {4, 2, "Written 4 cards on 1 sheet, of them 2 for empty lanes."},
        {8, 1, "Written 8 cards on 2 sheets, of them 1 for an empty lane."},
        {1533, 1020, "Written 1,533 cards on 384 sheets, of them 1,020 for empty lanes."},
    };
    for (const auto& c : cases) {
        GenerationSummary summary{c.cards, sheets_for(c.cards)};
        // Left unset, as in the test above, the sentence ends after the sheets.
        summary.empty_lane_cards = c.empty;
        EXPECT_EQ(written_text(summary), c.english);
    }
}

TEST(GenerationSummary, FollowsTheGalicianCatalogue) {
    // The working folder belongs to the whole process, so it is kept here to be put back below.
    const std::string before = working_folder();
    ASSERT_TRUE(change_working_folder(test::built_program_folder().string()));
    install_catalogue("gl");
    const std::string many = written_text({1533, 384});
    const std::string one = written_text({1, 1});
    // The other tests here expect English and install nothing themselves, so Galician must not
    // stay installed after this one.
    install_catalogue("none");
    change_working_folder(before);
    EXPECT_EQ(many, "Escribíronse 1.533 fichas en 384 follas.");
    // The verb changes with the count too, not only the nouns.
    EXPECT_EQ(one, "Escribiuse 1 ficha en 1 folla.");
}

}  // namespace
}  // namespace tebrio
