#pragma once
// The road through mdbtools: one mdb-sql per statement, all at once, each table's rows
// checked against the count the file records; a Date/Time column's dates read again through
// mdb-export, since mdb-sql keeps only two year digits (see mdb_export_dates.h).

#include <memory>
#include <string>

#include "specific_classes/database/championship_reader.h"

namespace tebrio {

class MdbToolsReader : public ChampionshipReader {
  public:
    explicit MdbToolsReader(MdbSqlSettings settings = {}) : settings(std::move(settings)) {}

    using ChampionshipReader::read;
    TablesRead read(const std::string& dbs_path, const std::vector<TableQuery>& queries,
                    const DateColumn& dates, const ReadListener& listener) override;
    std::string_view road() const override { return "mdbtools"; }

    // One statement alone, without the count of rows.
    SqlResult exec_sql(const std::string& dbs_path, const std::string& sql) const;
    // When `dates` is a Date/Time column: its values with the full year, DD/MM/YYYY, one row
    // of one value each in the table's order; nothing for a column of another type, whose
    // values the statements give as they stand. Looked up on a thread of its own from now on.
    std::unique_ptr<PendingDates> full_year_dates_later(const std::string& dbs_path,
                                                        const DateColumn& dates) const;

    MdbSqlSettings settings;
};

}  // namespace tebrio
