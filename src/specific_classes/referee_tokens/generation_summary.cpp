/*
 * Turns the counts of a finished generation, and the rows it left out, into the translated
 * sentences shown to the user. The functions keep no state of their own: they read a
 * GenerationSummary or a LeftOut and return text. Each distinct singular and plural combination is
 * a whole sentence of its own, chosen on the raw counts, and the counts are grouped into thousands
 * only as they go into the text.
 */
#include "specific_classes/referee_tokens/generation_summary.h"

#include "platform/translate.h"

namespace tebrio {
namespace {

constexpr std::size_t kCardsPerSheet = 4;

// 1533 as "1,533", with the catalogue's separator of thousands.
std::string grouped(std::size_t number) {
    // TRANSLATORS: the separator of thousands in a count of cards, as in "1,533".
    const std::string separator = tr(",");
    std::string digits = std::to_string(number);
    // Works from the right, so an insertion never moves the positions still to come, and a
    // separator of several bytes does no harm: 1234567 becomes 1234,567 and then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, separator);
    }
    return digits;
}

// Called only when there is at least one empty-lane card, so a single card in all must be that
// one. The order of the tests matters: past the first, one sheet means several cards.
std::string written_with_empty_lanes(const GenerationSummary& summary) {
    const std::string cards = grouped(summary.cards);
    const std::string sheets = grouped(summary.sheets);
    const std::string empty = grouped(summary.empty_lane_cards);
    if (summary.cards == 1) {
        return tr("Written 1 card on 1 sheet, for an empty lane.");
    }
    if (summary.sheets == 1) {
        return summary.empty_lane_cards == 1
                   ? format_translated("Written {} cards on 1 sheet, of them 1 for an empty lane.",
                                       cards)
                   : format_translated("Written {} cards on 1 sheet, of them {} for empty lanes.",
                                       cards, empty);
    }
    return summary.empty_lane_cards == 1
               ? format_translated("Written {} cards on {} sheets, of them 1 for an empty lane.",
                                   cards, sheets)
               : format_translated("Written {} cards on {} sheets, of them {} for empty lanes.",
                                   cards, sheets, empty);
}

}  // namespace

std::size_t sheets_for(std::size_t cards) {
    // Rounds up, so a partly filled sheet counts as a whole one: 4 cards give 7 / 4 = 1, 5 cards
    // give 8 / 4 = 2. No cards still count as one sheet.
    return cards == 0 ? 1 : (cards + kCardsPerSheet - 1) / kCardsPerSheet;
}

std::string written_text(const GenerationSummary& summary) {
    // Carries its own leading line break and is empty when there is nothing to tell, so every
    // return below can append it unconditionally.
    const std::string unseeded =
        summary.unseeded_entries == 0
            ? std::string()
            : "\n" + format_translated("Not printed: {} entries without a heat or a lane.",
                                       grouped(summary.unseeded_entries));
    // One card takes one sheet; the plural forms of both words follow English and Galician.
    if (summary.empty_lane_cards > 0) {
        return written_with_empty_lanes(summary) + unseeded;
    }
    if (summary.cards == 1) {
        return tr("Written 1 card on 1 sheet.") + unseeded;
    }
    if (summary.sheets == 1) {
        return format_translated("Written {} cards on 1 sheet.", grouped(summary.cards)) + unseeded;
    }
    return format_translated("Written {} cards on {} sheets.", grouped(summary.cards),
                             grouped(summary.sheets)) +
           unseeded;
}

std::string left_out_text(const GenerationSummary& summary) {
    const LeftOut& left_out = summary.left_out;
    // An empty text means that nothing was left out.
    if (left_out.rows.empty()) {
        return {};
    }
    // Every row takes at least one card, so more rows than cards cannot be.
    if (left_out.rows.size() == 1 && left_out.cards == 1) {
        return tr("1 row that cannot be printed was left out, and with it 1 card.");
    }
    // CollectionLoader::leave_out names a faulty row once but counts every card it takes, so one
    // row can stand for many cards.
    if (left_out.rows.size() == 1) {
        return format_translated("1 row that cannot be printed was left out, and with it {} cards.",
                                 grouped(left_out.cards));
    }
    return format_translated(
        "{} rows that cannot be printed were left out, and with them {} cards.",
        grouped(left_out.rows.size()), grouped(left_out.cards));
}

std::string skip_question(const LeftOut& left_out) {
    const std::string rows = bad_rows_list(left_out.rows);
    if (left_out.cards == 1) {
        return format_translated(
            "These rows cannot be printed, and 1 card with them:\n\n{}\n\nPrint all the other "
            "cards without them?",
            rows);
    }
    return format_translated(
        "These rows cannot be printed, and {} cards with them:\n\n{}\n\nPrint all the other "
        "cards without them?",
        grouped(left_out.cards), rows);
}

std::string bad_rows_list(const std::vector<std::string>& rows, std::size_t shown) {
    std::string list;
    for (std::size_t i = 0; i < rows.size() && i < shown; ++i) {
        list += (list.empty() ? "" : "\n") + rows[i];
    }
    // Whatever exceeds the limit is only counted: 12 rows with `shown` at 10 give ten lines and
    // then "... and 2 more".
    if (rows.size() > shown) {
        list += "\n" + format_translated("... and {} more", grouped(rows.size() - shown));
    }
    return list;
}

}  // namespace tebrio
