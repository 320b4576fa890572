// The ADO road's own logic, with a stand-in for ADO, which cannot run here.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/scoped_test_state.h"
#include "specific_classes/database/ado_reader.h"

namespace tebrio {
namespace {

// What the stand-in was asked to do, kept apart from it so that tests can look after the
// reader has dropped its connection.
struct AdoLog {
    std::vector<std::string> opened;  // connection strings
    std::vector<std::string> executed;
    // Closing and destruction are counted apart, so a connection that is dropped without being
    // closed shows up.
    int closes = 0;
    int released = 0;
};

// A connection that answers every statement with the same rows or the same error. It shares the
// log instead of owning it, so its destructor can still count itself and the test can read the
// result after the connection is gone.
class StandInConnection : public AdoConnection {
  public:
    StandInConnection(std::shared_ptr<AdoLog> log, Rows rows, std::optional<std::string> error)
        : log_(std::move(log)), rows_(std::move(rows)), error_(std::move(error)) {}
    ~StandInConnection() override { ++log_->released; }

    Rows execute(const std::string& sql) override {
        // Recorded before the error is thrown, so that a failing statement also appears among
        // those executed.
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

// Tests set rows and execute_error between building the reader and reading. Both are copied into a
// connection when it is opened, so a later change reaches only the next one.
class StandInProvider : public AdoProvider {
  public:
    explicit StandInProvider(std::shared_ptr<AdoLog> log) : log_(std::move(log)) {}

    std::unique_ptr<AdoConnection> open(const std::string& connection_string) override {
        // Recorded first, so an opening that fails is logged as well. Only a connection string
        // that contains "missing.mdb" fails.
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
        // The plain pointer is taken before the reader receives ownership, so tests can still set
        // the answers. It is good only while that reader lives: once reader is emplaced again,
        // provider must not be used.
        provider = owned.get();
        reader.emplace(std::move(owned));
    }

    // One table's statement, as the generation reads it.
    std::vector<SqlResult> read(const std::string& dbs_path,
                                const std::vector<std::string>& sqls = {kSql}) {
        std::vector<TableQuery> queries;
        for (const std::string& sql : sqls) {
            queries.push_back({"championship", sql});
        }
        TablesRead read = reader->read(dbs_path, queries, {"phase", "startdate"});
        EXPECT_EQ(read.dates, nullptr) << "ADO hands dates over whole";
        // A member of a local object is not moved by a plain return, so the move is spelled out to
        // spare a copy of the rows.
        return std::move(read.results);
    }

    static inline const std::string kSql = "\nselect champdesc, location\nfrom championship ";
    // Holds the line that quotes the failed statement; the tests put the line with the reason in
    // front of it. The statement keeps its leading line break and final blank. It is built from
    // kSql and so has to stay below it.
    static inline const std::string kBothLines = "Erro ao executar:  " + kSql + "\n";

    std::shared_ptr<AdoLog> log = std::make_shared<AdoLog>();
    StandInProvider* provider = nullptr;
    std::optional<AdoReader> reader;
};

TEST_F(AdoBackEnd, OpensWithTheJetConnectionStringOfItsAccountAndClosesAfterReading) {
    read("C:\\meets\\winter 2017.mdb");
    EXPECT_EQ(log->closes, 1);
    EXPECT_EQ(log->released, 1);
    // The account is changed on a reader that has already read once. The second read must open a
    // new connection with it, while the first used Admin and an empty password.
    reader->jet_user = "referee";
    reader->jet_password = "s3cret;x";
    read("meet.mdb");
    EXPECT_EQ(log->opened,
              (std::vector<std::string>{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\meets\\"
                                        "winter 2017.mdb;User Id=Admin;Password=;",
                                        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=meet.mdb;"
                                        "User Id=referee;Password=s3cret;x;"}));
    EXPECT_EQ(log->closes, 2);
    EXPECT_EQ(log->released, 2);
}

TEST_F(AdoBackEnd, ValuesPassThroughWithTheirKinds) {
    // The rows mix text with outer blanks, positive and negative integers, a null and an empty
    // text. Null and empty text must stay distinct, and the blanks must not be trimmed.
    provider->rows = {{Value("  Campionato  "), Value(std::int64_t{17})},
                      {Value(), Value("LUGO")},
                      {Value(""), Value(std::int64_t{-3})}};
    // The same statement is given twice to show that each entry is executed and gets its own
    // result, even when nothing differs between them.
    const std::vector<SqlResult> results = read("meet.mdb", {kSql, kSql});
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[0].ok());
    EXPECT_EQ(results[0].rows(), provider->rows);
    EXPECT_TRUE(results[0].rows()[1][0].is_null());
    EXPECT_TRUE(results[0].rows()[2][0].is_text());
    EXPECT_EQ(log->executed, (std::vector<std::string>{kSql, kSql}));
}

TEST_F(AdoBackEnd, AnEmptyTableGivesNoRows) {
    const std::vector<SqlResult> results = read("meet.mdb");
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].ok());
    EXPECT_TRUE(results[0].rows().empty());
}

TEST_F(AdoBackEnd, AFailedOpeningWritesItsLineAndTellsTheUserWhy) {
    test::CapturedFd out(1);
    const std::vector<SqlResult> results = read("missing.mdb", {kSql, kSql});
    EXPECT_EQ(out.text(),
              "Error no contemplado:  Could not find file 'missing.mdb'.\n"
              "Error no contemplado:  no database connection\n" +
                  kBothLines);
    // Two statements were asked for but only one result comes back: the reading ends at the first
    // failure, and the second statement is not even mentioned in the output.
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0].ok());
    // kind says what stopped the statement, the lack of a connection, while shown_kind carries the
    // reason the opening gave, which is the one that helps the user.
    EXPECT_EQ(results[0].failure().kind, "no database connection");
    EXPECT_EQ(results[0].failure().shown_kind, "Could not find file 'missing.mdb'.");
    EXPECT_TRUE(log->executed.empty());
}

TEST_F(AdoBackEnd, AFailedStatementWritesBothLinesAndEndsTheReading) {
    provider->execute_error = "The Microsoft Jet database engine cannot find the input table";
    test::CapturedFd out(1);
    const std::vector<SqlResult> results = read("meet.mdb", {kSql, kSql});
    // The opening succeeded here, so the line about a missing connection is absent and the
    // statement's own error comes first.
    EXPECT_EQ(out.text(), "Error no contemplado:  " + *provider->execute_error + "\n" + kBothLines);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0].ok());
    EXPECT_EQ(results[0].failure().kind, *provider->execute_error);
    EXPECT_EQ(log->closes, 1);  // closed all the same
}

TEST_F(AdoBackEnd, AQuietReaderWritesNothing) {
    // The second argument silences the console lines. The failure must still be in the result,
    // since that is then the only place that tells of it.
    reader.emplace(std::make_unique<StandInProvider>(log), true);
    test::CapturedFd out(1);
    EXPECT_FALSE(read("missing.mdb")[0].ok());
    EXPECT_EQ(out.text(), "");
}

#ifdef _WIN32
// The system's own ADO over COM: a database it cannot open (no such file; under wine, no Jet
// provider at all) ends the reading with its console lines and no rows, never a crash.
TEST(AdoOnWindows, AFailedOpeningThroughTheSystemsAdoIsSaid) {
    // Built without a provider, the reader uses the system's own. The wording of its error depends
    // on the machine, so only the start of the output is compared and the reason merely has to be
    // there.
    AdoReader reader;
    test::CapturedFd out(1);
    const TablesRead read =
        reader.read("no-such-folder\\meet.mdb", {{"championship", "select 1"}}, {});
    const std::string text = out.text();
    EXPECT_EQ(text.rfind("Error no contemplado:  ", 0), 0u) << text;
    ASSERT_EQ(read.results.size(), 1u);
    EXPECT_FALSE(read.results[0].ok());
    EXPECT_FALSE(read.results[0].failure().shown_kind.empty());
}
#else
TEST(AdoOutsideWindows, TheDefaultProviderNeverOpens) {
    // Outside Windows the default provider's refusal is a fixed text, so the whole output can be
    // compared. It takes the same path as a missing database: the reason, the lack of a
    // connection, then the statement.
    AdoReader reader;
    test::CapturedFd out(1);
    const TablesRead read = reader.read("meet.mdb", {{"championship", "select 1"}}, {});
    EXPECT_EQ(out.text(),
              "Error no contemplado:  ADO is only available on Windows\n"
              "Error no contemplado:  no database connection\n"
              "Erro ao executar:  select 1\n");
    ASSERT_EQ(read.results.size(), 1u);
    EXPECT_EQ(read.results[0].failure().shown_kind, "ADO is only available on Windows");
}
#endif

}  // namespace
}  // namespace tebrio
