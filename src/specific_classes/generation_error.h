#pragma once
// A failure that ends one generation of referee's tokens. Its message is written for the
// user: it names the file, table, row or value at fault.

#include <stdexcept>

namespace tebrio {

class GenerationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace tebrio
