#pragma once
// The card sheets: tokens two at a time as card pairs of six tables each, a spacer after
// each page's first pair block and a page break before every fifth, ninth ... card.

#include <memory>
#include <string>
#include <vector>

#include "specific_classes/referee_tokens/referee_tokens.h"

namespace tebrio {

namespace pdf {
class FontFile;
}

// The texts that differ from card to card.
struct CardTexts {
    std::string event_line;
    std::string unit_line;
    std::string lane_line;
    std::string swimmer_line;
    std::string club_line;
    std::string date_line;
};

// The texts of the card of `token` (see write_card_sheets for the tokens without a swimmer
// or an event); `venue` is the championship's venue as it is printed.
CardTexts card_texts(const Token& token, const std::string& venue);
// The texts of the blank right card of an odd last token.
CardTexts blank_card_texts();

// The swimmer and club lines of the cards of `persons`, in their order: they depend on the
// swimmer alone, so they can be made before the cards are, while the results are read.
struct SwimmerLines {
    std::vector<const Person*> persons;
    std::vector<std::string> swimmer, club;
};
SwimmerLines swimmer_lines(std::vector<const Person*> persons);

// Lays the tokens out as card sheets and writes the PDF `report_path`. A token without a
// swimmer is the card of an empty lane, one without an event a blank card form; `face`, when
// given, is the cell face read beforehand, and `made` the lines of swimmers made beforehand
// (taken from it). Throws GenerationError.
void write_card_sheets(const Config& config, const ChampionshipHeader& header,
                       const std::vector<Token>& tokens, const std::string& report_path,
                       Paper paper = Paper::a4, std::shared_ptr<pdf::FontFile> face = nullptr,
                       SwimmerLines* made = nullptr);

}  // namespace tebrio
