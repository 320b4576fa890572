#include "specific_classes/referee_tokens/referee_tokens.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/path_text.h"
#include "platform/program_folder.h"
#include "platform/translate.h"
#include "specific_classes/config.h"
#include "specific_classes/generation_error.h"
#include "specific_classes/referee_tokens/card_order.h"
#include "specific_classes/referee_tokens/card_sheet.h"
#include "specific_classes/referee_tokens/collection_loader.h"
#include "specific_classes/referee_tokens/phase_code.h"
#include "specific_classes/report_base_referee_tokens/report_base_referee_tokens.h"

namespace tebrio {
namespace {

// A relative path means the working folder; once that folder is gone there is nothing to
// resolve it against (the system would take "/" or fail later with a lesser message).
void check_resolvable(const std::string& path) {
    if (to_path(path).is_absolute()) {
        return;
    }
    if (!existing_working_folder()) {
        throw GenerationError(format_translated(
            "Cannot find \"{}\": the folder it is relative to no longer exists", path));
    }
}

// Written over, the championship database would be lost; a link or a second name for it
// counts the same.
void check_not_the_database(const std::string& dbs_path, const std::string& report_path) {
    std::error_code error;
    if (std::filesystem::equivalent(to_path(dbs_path), to_path(report_path), error) && !error) {
        throw GenerationError(format_translated(
            "Cannot write the PDF file \"{}\": it is the championship database itself",
            report_path));
    }
}

}  // namespace

std::vector<Token> sorted_tokens(const std::vector<Token>& tokens, SortOrder order) {
    std::vector<Token> sorted = tokens;
    if (order == SortOrder::by_event) {
        std::stable_sort(sorted.begin(), sorted.end(), [](const Token& a, const Token& b) {
            return std::tie(a.event->order, a.event->phase_order, a.unit, a.lane) <
                   std::tie(b.event->order, b.event->phase_order, b.unit, b.lane);
        });
    } else {
        std::stable_sort(sorted.begin(), sorted.end(), [](const Token& a, const Token& b) {
            return std::tie(a.lane, a.event->order, a.event->phase_order, a.unit) <
                   std::tie(b.lane, b.event->order, b.event->phase_order, b.unit);
        });
    }
    return sorted;
}

Collection RefereeTokens::collect(const std::string& dbs_path, const Choices& chosen,
                                  LeftOut* left_out,
                                  std::function<void(Collection& loading)> persons_loaded) {
    CollectionLoader loader(reader, dbs_path, left_out);
    loader.persons_loaded = std::move(persons_loaded);
    Collection collection = loader.load();
    // The pool is the whole championship's, whatever part of it is printed.
    if (const std::optional<LaneRange> used = lanes_used(collection.tokens)) {
        collection.pool_first_lane = collection.pool_first_lane.value_or(used->first);
        collection.pool_last_lane = collection.pool_last_lane.value_or(used->last);
    }
    // Selected first, then sorted: the sort is stable, so the order is the one the whole
    // collection would have, and tokens outside the selection cost nothing more.
    std::erase_if(collection.tokens, [&](const Token& token) {
        return !(token.event->order >= chosen.from_event && token.event->order <= chosen.to_event &&
                 phase_selects(chosen.phase, token.event->phase_id) &&
                 (!chosen.from_heat || token.unit >= *chosen.from_heat) &&
                 (!chosen.to_heat || token.unit <= *chosen.to_heat));
    });
    collection.tokens = sorted_tokens(collection.tokens, chosen.sort_order);
    loader.check_printable(collection);
    return collection;
}

GenerationSummary RefereeTokens::report(const std::string& dbs_path, const std::string& report_path,
                                        const Choices& chosen) {
    // A system that has no memory or threads left to give says so in the standard library's
    // words; the user reads ours.
    try {
        return generate(dbs_path, report_path, chosen);
    } catch (const std::bad_alloc&) {
        throw GenerationError(tr("There is not enough memory to generate the referee's tokens"));
    } catch (const std::system_error& error) {
        if (error.code() != std::errc::resource_unavailable_try_again) {
            throw;
        }
        throw GenerationError(
            tr("Cannot start a thread: the system has no more threads or memory to give"));
    }
}

GenerationSummary RefereeTokens::generate(const std::string& dbs_path,
                                          const std::string& report_path, const Choices& chosen) {
    check_resolvable(dbs_path);
    check_resolvable(report_path);
    check_not_the_database(dbs_path, report_path);
    // The face is read while the championship is, off the path of the cards; what is wrong
    // with it is said where it was before, once the championship has been read. Without a
    // thread to spare, it is read with the sheets.
    std::future<std::shared_ptr<pdf::FontFile>> face;
    try {
        face = std::async(std::launch::async, [folder = config.app_path_folder] {
            return ReportBaseRefereeTokens::read_face(folder);
        });
    } catch (const std::system_error&) {
    }
    // The swimmers' lines are made while the results are read, which takes longest. They
    // outlive the collection, whose end waits for the work that makes them.
    SwimmerLines swimmers;
    bool swimmers_ahead = false;
    const auto make_swimmer_lines = [&swimmers, &swimmers_ahead](Collection& loading) {
        std::vector<const Person*> all;
        all.reserve(loading.persons.size());
        for (const auto& [key, person] : loading.persons) {
            all.push_back(person.get());
        }
        try {
            loading.pending.push_back(
                std::async(std::launch::async, [&swimmers, all = std::move(all)]() mutable {
                    swimmers = swimmer_lines(std::move(all));
                }));
            swimmers_ahead = true;
        } catch (const std::system_error&) {
            // No thread to spare: the lines are made with the cards.
        }
    };
    LeftOut left_out;
    Collection collection =
        collect(dbs_path, chosen, skip_bad_rows ? &left_out : nullptr, make_swimmer_lines);
    for (std::future<void>& work : collection.pending) {
        work.get();
    }
    if (!left_out.rows.empty() && !skip_bad_rows(left_out)) {
        throw GenerationError(left_out.rows.front());
    }
    // Taken, not copied: a big meet's cards are a good part of the memory the run takes.
    std::vector<Token> cards = std::move(collection.tokens);
    std::size_t empty_lanes = 0;
    if (chosen.empty_lanes && collection.pool_first_lane && collection.pool_last_lane) {
        const std::vector<Token> empty =
            empty_lane_tokens(cards, {*collection.pool_first_lane, *collection.pool_last_lane});
        empty_lanes = empty.size();
        cards.insert(cards.end(), empty.begin(), empty.end());
        cards = sorted_tokens(cards, chosen.sort_order);
    }
    const std::size_t printed = cards.size();
    if (chosen.stacked) {
        cards = stacked_for_cutting(cards);
    }
    write_card_sheets(config, collection.header, cards, report_path, chosen.paper,
                      face.valid() ? face.get() : nullptr, swimmers_ahead ? &swimmers : nullptr);
    return {printed, sheets_for(printed), std::move(left_out), collection.unseeded_entries,
            empty_lanes};
}

}  // namespace tebrio
