#include "specific_classes/database/pending_dates.h"

#include <utility>

namespace tebrio {

PendingDates::PendingDates(Lookup lookup)
    : thread_([this, lookup = std::move(lookup)] {
          try {
              outcome_ = lookup(console_, &cancel_);
          } catch (...) {
              failure_ = std::current_exception();
          }
      }) {}

PendingDates::~PendingDates() {
    if (thread_.joinable()) {
        cancel_.store(true);
        thread_.join();
    }
}

std::optional<SqlResult> PendingDates::take() {
    if (thread_.joinable()) {
        thread_.join();
    }
    console_.write_kept();
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    return std::exchange(outcome_, std::nullopt);
}

}  // namespace tebrio
