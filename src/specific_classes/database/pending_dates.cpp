/*
 * Runs one lookup on a worker thread and hands its outcome over once. Joining that thread is what
 * lets outcome_ and failure_ be read without a lock.
 */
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

void PendingDates::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

PendingDates::~PendingDates() {
    // Still joinable means nobody waited, so the flag goes up before the join.
    if (thread_.joinable()) {
        cancel_.store(true);
        thread_.join();
    }
}

std::optional<SqlResult> PendingDates::take() {
    say();
    return take_unsaid();
}

void PendingDates::say() {
    wait();
    console_.write_kept();
}

std::optional<SqlResult> PendingDates::take_unsaid() {
    wait();
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    return std::exchange(outcome_, std::nullopt);
}

}  // namespace tebrio
