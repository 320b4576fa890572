#pragma once
// What one generation wrote, for the line that tells the user: a range that left out part of
// the championship shows as fewer cards than expected.

#include <cstddef>
#include <string>

namespace tebrio {

struct GenerationSummary {
    std::size_t cards = 0;
    std::size_t sheets = 0;
};

// The sheets that `cards` cards take: four to a sheet, and one sheet with only its marks
// and logos when there is no card.
std::size_t sheets_for(std::size_t cards);

// "Written 1,533 cards on 384 sheets.", translated, the thousands grouped as the catalogue
// says.
std::string written_text(const GenerationSummary& summary);

}  // namespace tebrio
