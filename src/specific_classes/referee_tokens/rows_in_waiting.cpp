#include "specific_classes/referee_tokens/rows_in_waiting.h"

#include <utility>

namespace tebrio {

void RowsInWaiting::hand_over(Row&& row) {
    const std::lock_guard lock(mutex_);
    switch (state_) {
        case State::waiting:
            kept_.push_back(std::move(row));
            break;
        case State::taking:
            take_(std::move(row));
            break;
        case State::given_up:
            break;
    }
}

void RowsInWaiting::start(Take take) {
    // The rows kept so far are taken outside the lock, a batch at a time, so that the
    // reading goes on meanwhile; only once none are left are the rows taken as they come.
    std::unique_lock lock(mutex_);
    if (state_ != State::waiting) {
        return;
    }
    for (;;) {
        std::vector<Row> batch = std::exchange(kept_, {});
        if (batch.empty()) {
            break;
        }
        lock.unlock();
        for (Row& row : batch) {
            take(std::move(row));
            row = Row();  // freed as it goes: the table is never held twice
        }
        lock.lock();
        if (state_ != State::waiting) {
            return;  // given up meanwhile
        }
    }
    take_ = std::move(take);
    state_ = State::taking;
}

void RowsInWaiting::give_up() {
    const std::lock_guard lock(mutex_);
    state_ = State::given_up;
    kept_ = {};
}

}  // namespace tebrio
