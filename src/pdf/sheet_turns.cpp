/*
 * Counts the finished pages in an unbroken run from page 0 and holds a page's thread back until
 * that count reaches it.
 */
#include "pdf/sheet_turns.h"

namespace tebrio::pdf {

void SheetTurns::wait_for(std::size_t page) {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.wait(lock, [&] { return next_ >= page; });
    --waiting_;
}

void SheetTurns::done(std::size_t page) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        if (page != next_) {
            early_[page % early_.size()] = true;
            return;
        }
        ++next_;
        // If pages 1 and 2 finished early, page 0 moves next_ from 0 to 3 and frees both marks.
        while (early_[next_ % early_.size()]) {
            early_[next_ % early_.size()] = false;
            ++next_;
        }
        // Most pages need no turn: waking nobody costs nothing.
        wake = waiting_ > 0;
    }
    if (wake) {
        changed_.notify_all();
    }
}

}  // namespace tebrio::pdf
