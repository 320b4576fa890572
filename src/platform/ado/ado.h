#pragma once
// What the "win" database back end needs of ADO: open a connection from a connection
// string, run a statement on a cursor and fetch every row. The COM implementation is
// compiled on Windows only; tests use their own provider.

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/value.h"

namespace tebrio {

// Any failure inside ADO, with the kind of failure as its message.
class AdoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class AdoConnection {
  public:
    virtual ~AdoConnection() = default;
    // Cursor, execute, fetch all, close the cursor. Throws AdoError.
    virtual Rows execute(const std::string& sql) = 0;
    virtual void close() = 0;
};

class AdoProvider {
  public:
    virtual ~AdoProvider() = default;
    // Throws AdoError when the connection cannot be opened.
    virtual std::unique_ptr<AdoConnection> open(const std::string& connection_string) = 0;
};

// The platform's provider: ADO over COM on Windows; elsewhere one whose opening always fails.
std::unique_ptr<AdoProvider> make_platform_ado_provider();

}  // namespace tebrio
