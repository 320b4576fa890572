#pragma once
// An ADO provider whose connections answer each statement with rows held in memory, so
// that the road from rows to cards runs without mdb-sql (benchmarks, fuzzing).

#include <map>
#include <memory>
#include <string>

#include "platform/ado/ado.h"

namespace tebrio::test {

class RowsInMemory final : public AdoProvider {
  public:
    // The rows of each statement, by its exact text; any other statement throws.
    explicit RowsInMemory(std::map<std::string, Rows> rows) : rows_(std::move(rows)) {}

    std::unique_ptr<AdoConnection> open(const std::string& /*connection_string*/) override {
        return std::make_unique<Connection>(rows_);
    }

  private:
    class Connection final : public AdoConnection {
      public:
        explicit Connection(const std::map<std::string, Rows>& rows) : rows_(rows) {}
        Rows execute(const std::string& sql) override { return rows_.at(sql); }
        void close() override {}

      private:
        const std::map<std::string, Rows>& rows_;
    };

    std::map<std::string, Rows> rows_;
};

}  // namespace tebrio::test
