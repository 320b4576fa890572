#pragma once
// A failure of the writer that its user should see: the message names the file at fault.

#include <stdexcept>

namespace tebrio::pdf {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace tebrio::pdf
