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
    const std::lock_guard lock(mutex_);
    if (state_ != State::waiting) {
        return;
    }
    take_ = std::move(take);
    state_ = State::taking;
    // Freed as they are taken: the table is never held twice.
    std::vector<Row> kept = std::exchange(kept_, {});
    for (Row& row : kept) {
        take_(std::move(row));
        row = Row();
    }
}

void RowsInWaiting::give_up() {
    const std::lock_guard lock(mutex_);
    state_ = State::given_up;
    kept_ = {};
}

}  // namespace tebrio
