#pragma once
// One generation of referee's tokens: read the five tables, build and join the records,
// order and select the tokens, and hand them to the card sheet layout, which writes the PDF.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/value.h"
#include "specific_classes/referee_tokens/choices.h"
#include "specific_classes/referee_tokens/generation_summary.h"
#include "specific_classes/referee_tokens/records.h"

namespace tebrio {

class ChampionshipReader;
class Config;

// The championship's description and venue; absent when the table has no row.
struct ChampionshipHeader {
    bool present = false;
    Value description;
    Value venue;
};

// The working data of one generation. The maps own the records that the tokens refer to.
struct Collection {
    ChampionshipHeader header;
    std::unordered_map<Value, std::unique_ptr<const Club>, ValueHash> clubs;
    using Persons = std::unordered_map<Value, std::unique_ptr<const Person>, ValueHash>;
    Persons persons;
    std::unordered_map<std::string, std::unique_ptr<const Event>> events;
    std::vector<Token> tokens;  // the selected tokens, in their final order
    // What is wrong with rows that were read but cannot be printed, for the tokens and the
    // records that point at it.
    std::vector<std::unique_ptr<const RecordFault>> row_faults;
    // Result rows with no event to place them by, so no event number or phase to select them
    // by: they are taken to be in every selection, since leaving them out unnamed could lose
    // a card.
    std::vector<const RecordFault*> unplaced;
    // The club of a swimmer whose club is missing; such a swimmer's fault says so.
    std::unique_ptr<const Club> missing_club = std::make_unique<const Club>(Club{Value{}, Value{}});
    // Entries of a Lenex start list that have no heat or lane yet, so no card.
    std::size_t unseeded_entries = 0;
    // The pool's first and last lane: where the file gives them (a Lenex POOL); otherwise,
    // once collected, the lowest and the highest lane that any result of it uses.
    std::optional<std::int64_t> pool_first_lane;
    std::optional<std::int64_t> pool_last_lane;
    // Work started on the records while they were still being loaded (see
    // CollectionLoader::persons_loaded). Last, so that it is waited for before any record
    // goes, however the collection ends.
    std::vector<std::future<void>> pending;
};

// The tokens in `order`; `tokens` is left as it was. Tokens equal in every key keep their
// order.
std::vector<Token> sorted_tokens(const std::vector<Token>& tokens, SortOrder order);

class RefereeTokens {
  public:
    // `reader` reads every championship database; a Lenex start list is read beside it.
    RefereeTokens(Config& config, ChampionshipReader& reader) : config(config), reader(reader) {}

    // Writes the PDF and returns what it holds when it is complete. Throws GenerationError,
    // with a message for the user, when the generation cannot be completed; nothing is
    // written then.
    GenerationSummary report(const std::string& dbs_path, const std::string& report_path,
                             const Choices& chosen);

    // Everything `report` does before the layout: read, join, order and select. With
    // `left_out`, a row that cannot be printed is left out and put there with the selected
    // cards it takes, instead of ending the generation.
    // `persons_loaded`, when set, is told of the collection as soon as its swimmers are
    // loaded (see CollectionLoader::persons_loaded).
    Collection collect(const std::string& dbs_path, const Choices& chosen,
                       LeftOut* left_out = nullptr,
                       std::function<void(Collection& loading)> persons_loaded = {});

    Config& config;
    ChampionshipReader& reader;
    // Asked, with every row that cannot be printed and takes a selected card, before anything
    // is written: true prints the other cards. Empty, the first such row ends the generation,
    // as does a false.
    std::function<bool(const LeftOut& bad_rows)> skip_bad_rows;

  private:
    GenerationSummary generate(const std::string& dbs_path, const std::string& report_path,
                               const Choices& chosen);
};

}  // namespace tebrio
