#pragma once
// What one generation wrote, for the line that tells the user: a range that left out part of
// the championship shows as fewer cards than expected.

#include <cstddef>
#include <string>
#include <vector>

namespace tebrio {

// The rows that cannot be printed and the selected cards they take with them. A row counts
// only when it takes a selected card: a faulty swimmer who swims in no chosen event is no
// loss.
struct LeftOut {
    // Each row once, as its failure message, however many cards it takes.
    std::vector<std::string> rows = {};
    std::size_t cards = 0;
};

struct GenerationSummary {
    std::size_t cards = 0;
    std::size_t sheets = 0;
    LeftOut left_out = {};
    // Entries of a Lenex start list that have no heat or lane yet, so no card.
    std::size_t unseeded_entries = 0;
    // Of the cards, those for lanes that no one swims in.
    std::size_t empty_lane_cards = 0;
};

// The sheets that `cards` cards take: four to a sheet, and one sheet with only its marks
// and logos when there is no card.
std::size_t sheets_for(std::size_t cards);

// "Written 1,533 cards on 384 sheets.", translated, the thousands grouped as the catalogue
// says, with how many of them are for empty lanes when there are any; below it, on a line of its
// own, the entries left unprinted for want of a heat or a lane, when there are any.
std::string written_text(const GenerationSummary& summary);

// "3 rows that cannot be printed were left out, and with them 5 cards.", translated; empty
// when none was.
std::string left_out_text(const GenerationSummary& summary);

// The window's question before it prints without the rows: the rows (as bad_rows_list shows
// them) and the cards they take.
std::string skip_question(const LeftOut& left_out);

// The rows that cannot be printed, one a line, at most `shown` of them and then how many
// more there are.
std::string bad_rows_list(const std::vector<std::string>& rows, std::size_t shown = 10);

}  // namespace tebrio
