// The "win" back end's own logic, with a stand-in for ADO, which cannot run here.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/scoped_test_state.h"
#include "specific_classes/database/database.h"

namespace tebrio {
namespace {

// What the stand-in was asked to do, kept apart from it so that tests can look after the
// Database has dropped its connection.
struct AdoLog {
    std::vector<std::string> opened;  // connection strings
    std::vector<std::string> executed;
    int closes = 0;
    int released = 0;
};

class StandInConnection : public AdoConnection {
  public:
    StandInConnection(std::shared_ptr<AdoLog> log, Rows rows, std::optional<std::string> error)
        : log_(std::move(log)), rows_(std::move(rows)), error_(std::move(error)) {}
    ~StandInConnection() override { ++log_->released; }

    Rows execute(const std::string& sql) override {
        log_->executed.push_back(sql);
        if (error_) {
            throw AdoError(*error_);
        }
        return rows_;
    }
    void close() override { ++log_->closes; }

  private:
    std::shared_ptr<AdoLog> log_;
    Rows rows_;
    std::optional<std::string> error_;
};

class StandInProvider : public AdoProvider {
  public:
    explicit StandInProvider(std::shared_ptr<AdoLog> log) : log_(std::move(log)) {}

    std::unique_ptr<AdoConnection> open(const std::string& connection_string) override {
        log_->opened.push_back(connection_string);
        if (connection_string.find("missing.mdb") != std::string::npos) {
            throw AdoError("Could not find file 'missing.mdb'.");
        }
        return std::make_unique<StandInConnection>(log_, rows, execute_error);
    }

    Rows rows;
    std::optional<std::string> execute_error;

  private:
    std::shared_ptr<AdoLog> log_;
};

class AdoBackEnd : public testing::Test {
  protected:
    AdoBackEnd() {
        auto owned = std::make_unique<StandInProvider>(log);
        provider = owned.get();
        dbs.emplace(Platform::win, std::move(owned));
    }

    bool has_connection() const {
        return std::holds_alternative<std::unique_ptr<AdoConnection>>(dbs->conexion);
    }

    std::shared_ptr<AdoLog> log = std::make_shared<AdoLog>();
    StandInProvider* provider = nullptr;
    std::optional<Database> dbs;
};

const std::string kSql = "\nselect champdesc, location\nfrom championship ";
const std::string kBothLines = "Erro ao executar:  " + kSql + "\n";

TEST_F(AdoBackEnd, OpensWithTheJetConnectionStringOfItsAccount) {
    dbs->connection("C:\\meets\\winter 2017.mdb");
    dbs->jet_user = "referee";
    dbs->jet_password = "s3cret;x";
    dbs->connection("meet.mdb");
    EXPECT_EQ(log->opened,
              (std::vector<std::string>{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\meets\\"
                                        "winter 2017.mdb;User Id=Admin;Password=;",
                                        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=meet.mdb;"
                                        "User Id=referee;Password=s3cret;x;"}));
    EXPECT_TRUE(has_connection());
    EXPECT_EQ(log->released, 1);  // the first connection, replaced by the second
}

TEST_F(AdoBackEnd, ValuesPassThroughWithTheirKinds) {
    provider->rows = {{Value("  Campionato  "), Value(std::int64_t{17})},
                      {Value(), Value("LUGO")},
                      {Value(""), Value(std::int64_t{-3})}};
    dbs->connection("meet.mdb");
    const SqlResult result = dbs->exec_sql(kSql);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.rows(), provider->rows);
    EXPECT_TRUE(result.rows()[1][0].is_null());
    EXPECT_TRUE(result.rows()[2][0].is_text());
    EXPECT_EQ(log->executed, std::vector<std::string>{kSql});
}

TEST_F(AdoBackEnd, AnEmptyTableGivesNoRows) {
    dbs->connection("meet.mdb");
    const SqlResult result = dbs->exec_sql(kSql);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.rows().empty());
}

TEST_F(AdoBackEnd, AFailedOpeningWritesOneLineAndKeepsNoConnection) {
    dbs->connection("meet.mdb");
    test::CapturedFd out(1);
    dbs->connection("missing.mdb");
    EXPECT_EQ(out.text(), "Error no contemplado:  Could not find file 'missing.mdb'.\n");
    EXPECT_FALSE(has_connection());
    EXPECT_EQ(log->released, 1);  // the good connection is gone too

    test::CapturedFd statement_out(1);
    const SqlResult result = dbs->exec_sql(kSql);
    EXPECT_EQ(statement_out.text(), "Error no contemplado:  no database connection\n" + kBothLines);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().kind, "no database connection");
    EXPECT_TRUE(log->executed.empty());
}

TEST_F(AdoBackEnd, AStatementBeforeAnyConnectionFails) {
    test::CapturedFd out(1);
    const SqlResult result = dbs->exec_sql(kSql);
    EXPECT_EQ(out.text(), "Error no contemplado:  no database connection\n" + kBothLines);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(log->opened.empty());
}

TEST_F(AdoBackEnd, AFailedStatementWritesBothLinesWithWhatAdoSaid) {
    provider->execute_error = "The Microsoft Jet database engine cannot find the input table";
    dbs->connection("meet.mdb");
    test::CapturedFd out(1);
    const SqlResult result = dbs->exec_sql(kSql);
    EXPECT_EQ(out.text(), "Error no contemplado:  " + *provider->execute_error + "\n" + kBothLines);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().kind, *provider->execute_error);
    EXPECT_TRUE(has_connection());  // the connection itself is still good
}

TEST_F(AdoBackEnd, CloseClosesTheConnectionAndLaterStatementsFail) {
    dbs->connection("meet.mdb");
    dbs->close();
    EXPECT_EQ(log->closes, 1);
    EXPECT_EQ(log->released, 1);
    EXPECT_FALSE(has_connection());
    dbs->close();  // nothing left to close
    EXPECT_EQ(log->closes, 1);

    test::CapturedFd out(1);
    EXPECT_FALSE(dbs->exec_sql(kSql).ok());
    EXPECT_EQ(out.text(), "Error no contemplado:  no database connection\n" + kBothLines);
}

#ifdef _WIN32
// The system's own ADO over COM: a database it cannot open (no such file; under wine, no Jet
// provider at all) ends the opening with one console line and no connection, never a crash.
TEST(AdoOnWindows, AFailedOpeningThroughTheSystemsAdoIsOneConsoleLine) {
    Database dbs(Platform::win);
    test::CapturedFd out(1);
    dbs.connection("no-such-folder\\meet.mdb");
    const std::string text = out.text();
    EXPECT_EQ(text.rfind("Error no contemplado:  ", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("Error no contemplado:  \n").size()) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(dbs.conexion));
}
#else
TEST(AdoOutsideWindows, TheDefaultProviderNeverOpens) {
    Database dbs(Platform::win);
    test::CapturedFd out(1);
    dbs.connection("meet.mdb");
    EXPECT_EQ(out.text(), "Error no contemplado:  ADO is only available on Windows\n");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(dbs.conexion));
}
#endif

}  // namespace
}  // namespace tebrio
