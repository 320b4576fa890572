#pragma once
// The road through ADO and the Jet 4.0 provider: one connection for one reading, opened
// with the Jet account and closed when the tables are read. ADO hands dates over whole, so
// there is no date lookup beside the statements.

#include <memory>
#include <string>

#include "platform/ado/ado.h"
#include "specific_classes/database/championship_reader.h"
#include "specific_classes/database/console.h"

namespace tebrio {

class AdoReader : public ChampionshipReader {
  public:
    // `provider` opens the connections; by default the platform's own (COM on Windows;
    // elsewhere one that always fails to open). A `quiet` reader writes no console lines:
    // the road that follows it says why it was left.
    explicit AdoReader(std::unique_ptr<AdoProvider> provider = nullptr, bool quiet = false);

    using ChampionshipReader::read;
    // One statement after another: the listener is told nothing.
    TablesRead read(const std::string& dbs_path, const std::vector<TableQuery>& queries,
                    const DateColumn& dates, const ReadListener& listener) override;
    std::string_view road() const override { return "ADO"; }

    // The ADO connection string for `dbs_path` with this reader's account.
    std::string connection_string(const std::string& dbs_path) const;

    std::string jet_user = "Admin";  // the Jet engine's default account
    std::string jet_password;

  private:
    std::unique_ptr<AdoProvider> provider_;
    const Console::Mode console_mode_;
};

}  // namespace tebrio
