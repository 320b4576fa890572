#pragma once
// Two roads, the second taken only where the first cannot give the rows: no provider, a
// file it cannot open, statements it cannot run. Taking the second is said on the console in
// one line. When both fail, the second road's failure is the one reported, since it tells
// what is wrong with the file itself, and it names why the first road could not be used.

#include <memory>

#include "specific_classes/database/championship_reader.h"

namespace tebrio {

class FallThroughReader : public ChampionshipReader {
  public:
    FallThroughReader(std::unique_ptr<ChampionshipReader> first,
                      std::unique_ptr<ChampionshipReader> second)
        : first_(std::move(first)), second_(std::move(second)) {}

    using ChampionshipReader::read;
    TablesRead read(const std::string& dbs_path, const std::vector<TableQuery>& queries,
                    const DateColumn& dates, const ReadListener& listener) override;
    std::string_view road() const override { return first_->road(); }

  private:
    std::unique_ptr<ChampionshipReader> first_;
    std::unique_ptr<ChampionshipReader> second_;
};

}  // namespace tebrio
