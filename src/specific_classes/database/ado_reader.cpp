#include "specific_classes/database/ado_reader.h"

#include <exception>

#include "specific_classes/database/console_failure.h"

namespace tebrio {
namespace {

// ADO's own words come from the provider and the system, in the system's language.
ConsoleAndUser as_said(const std::exception& error) {
    return {error.what(), error.what()};
}

// Closes the connection however the reading ends; a failed close is only said.
class OpenConnection {
  public:
    OpenConnection(std::unique_ptr<AdoConnection> connection, Console& console)
        : connection_(std::move(connection)), console_(console) {}
    ~OpenConnection() {
        try {
            connection_->close();
        } catch (const std::exception& error) {
            write_failure_line(console_, error.what());
        }
    }
    OpenConnection(const OpenConnection&) = delete;
    OpenConnection& operator=(const OpenConnection&) = delete;

    AdoConnection& operator*() const { return *connection_; }

  private:
    std::unique_ptr<AdoConnection> connection_;
    Console& console_;
};

}  // namespace

AdoReader::AdoReader(std::unique_ptr<AdoProvider> provider, bool quiet)
    : provider_(provider ? std::move(provider) : make_platform_ado_provider()),
      console_mode_(quiet ? Console::Mode::keep : Console::Mode::write_now) {}

std::string AdoReader::connection_string(const std::string& dbs_path) const {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbs_path + ";User Id=" + jet_user +
           ";Password=" + jet_password + ";";
}

TablesRead AdoReader::read(const std::string& dbs_path, const std::vector<TableQuery>& queries,
                           const DateColumn&, const ReadListener&) {
    // A kept console is never written: a quiet reader's lines are dropped with it.
    Console console(console_mode_);
    TablesRead read;
    if (queries.empty()) {
        return read;
    }
    std::unique_ptr<AdoConnection> opened;
    try {
        opened = provider_->open(connection_string(dbs_path));
        if (!opened) {
            throw AdoError("the ADO provider gave no connection");
        }
    } catch (const std::exception& error) {
        // The console keeps its two lines for a statement without a connection; the user
        // is told why there was none.
        write_failure_line(console, error.what());
        SqlFailure failure = statement_failed(console, format_both("no database connection"), "",
                                              queries.front().sql);
        failure.shown_kind = error.what();
        read.results.emplace_back(std::move(failure));
        return read;
    }
    const OpenConnection connection(std::move(opened), console);
    for (const TableQuery& query : queries) {
        try {
            read.results.emplace_back((*connection).execute(query.sql));
        } catch (const std::exception& error) {
            read.results.emplace_back(statement_failed(console, as_said(error), "", query.sql));
            break;
        }
    }
    return read;
}

}  // namespace tebrio
