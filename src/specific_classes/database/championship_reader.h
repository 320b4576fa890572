#pragma once
// The one way the generation reads a championship database: the statements of its tables,
// and beside them the full-year dates of one Date/Time column where the road needs a lookup
// of its own for them. Each road (ADO, mdbtools) is one implementation; which one a run
// takes is decided once, at start-up (see make_championship_reader).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "specific_classes/database/mdb_sql_query.h"
#include "specific_classes/database/pending_dates.h"
#include "specific_classes/database/sql_result.h"

namespace tebrio {

// The column whose dates must keep their full year.
struct DateColumn {
    std::string table;
    std::string column;
};

// What one reading gives.
struct TablesRead {
    // The statements' results in their order, up to and including the first that failed.
    std::vector<SqlResult> results;
    // The column's full-year dates, looked up while the statements ran; null where the road
    // hands dates over whole. Taken (PendingDates::take) only when the column is read.
    std::unique_ptr<PendingDates> dates;
};

class ChampionshipReader {
  public:
    virtual ~ChampionshipReader() = default;

    // Never lets a failure out: failures are written to the console and come back as a
    // failed SqlResult.
    TablesRead read(const std::string& dbs_path, const std::vector<TableQuery>& queries,
                    const DateColumn& dates) {
        return read(dbs_path, queries, dates, {});
    }
    // The same, telling `in_order` of each table as soon as it and the tables before it are
    // read (see TableReadInOrder), where the road reads them side by side; a road that reads
    // them one after another tells it nothing, and the tables come only with the results.
    virtual TablesRead read(const std::string& dbs_path, const std::vector<TableQuery>& queries,
                            const DateColumn& dates, const TableReadInOrder& in_order) = 0;

    // The road's name, as the console and the user's messages give it.
    virtual std::string_view road() const = 0;
};

}  // namespace tebrio
