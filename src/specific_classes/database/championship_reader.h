#pragma once
// The one way the generation reads a championship database: the statements of its tables,
// and beside them the full-year dates of one Date/Time column where the road needs a lookup
// of its own for them. Each road (ADO, mdbtools) is one implementation; which one a run
// takes is decided once, at start-up (see make_championship_reader).

#include <functional>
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

// What a road that reads the tables side by side tells while it reads; a road that reads
// them one after another tells nothing, and the tables come only with the results.
struct ReadListener {
    // Each table, as soon as it and the tables before it are read (see TableReadInOrder).
    TableReadInOrder table_read;
    // The lookup of the column's full-year dates, as soon as it is started and before any
    // table is told of: the same one the reading gives back.
    std::function<void(PendingDates& dates)> dates_started;
    // One table's rows as they are read (see RowsHandedOver); its result then holds none.
    RowsHandedOver rows;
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
    // The same, telling `listener` what it reads as it goes, where the road reads the tables
    // side by side.
    virtual TablesRead read(const std::string& dbs_path, const std::vector<TableQuery>& queries,
                            const DateColumn& dates, const ReadListener& listener) = 0;

    // The road's name, as the console and the user's messages give it.
    virtual std::string_view road() const = 0;
};

}  // namespace tebrio
