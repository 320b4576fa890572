#include "specific_classes/database/fall_through_reader.h"

#include <fmt/format.h>

#include "platform/translate.h"
#include "specific_classes/database/console.h"

namespace tebrio {

TablesRead FallThroughReader::read(const std::string& dbs_path,
                                   const std::vector<TableQuery>& queries, const DateColumn& dates,
                                   const ReadListener& listener) {
    // Only the second road tells of its tables (and hands over rows) as they come: what the
    // first gave before it failed is read again by the second.
    TablesRead first = first_->read(dbs_path, queries, dates);
    if (first.results.empty() || first.results.back().ok()) {
        return first;
    }
    const SqlFailure& left = first.results.back().failure();
    // The reason the user is given; for ADO these are its own words, as on the console.
    const std::string& reason = left.shown_kind.empty() ? left.kind : left.shown_kind;
    Console().to_standard_output(
        fmt::format("{} could not give the rows ({}): reading through {}\n", first_->road(), reason,
                    second_->road()));
    TablesRead second = second_->read(dbs_path, queries, dates, listener);
    if (!second.results.empty() && !second.results.back().ok()) {
        second.results.back().failure().other_road =
            format_translated("{} could not be used: {}", first_->road(), reason);
    }
    return second;
}

}  // namespace tebrio
