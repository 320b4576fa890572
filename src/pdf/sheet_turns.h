#pragma once
// The order in which pages made at once on several threads take what the file hands out in
// order: codes for characters met for the first time, faces for characters the first face
// lacks, forms for a new arrangement. Page k takes its turn once every page before it is done
// with those, so everything is handed out exactly as if the pages were made one by one.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace tebrio::pdf {

class SheetTurns {
  public:
    // No more than `in_flight` pages are being made at any one time.
    explicit SheetTurns(std::size_t in_flight) : early_(in_flight, false) {}

    // Blocks until every page before `page` is done.
    void wait_for(std::size_t page);
    // Page `page` hands nothing out any more.
    void done(std::size_t page);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;  // every page before it is done
    std::size_t waiting_ = 0;
    // By page modulo the pages in flight: done while an earlier page was not. Kept without
    // allocating, since a page gives its turn back while its failure is on the way out.
    std::vector<bool> early_;
};

// One page's turn: taken at most once, when the page first needs it, and given back when the
// page is done or its maker gives up.
class SheetTurn {
  public:
    SheetTurn(SheetTurns& turns, std::size_t page) : turns_(&turns), page_(page) {}
    // A page that is made alone always has its turn.
    SheetTurn() = default;
    ~SheetTurn() { done(); }
    SheetTurn(const SheetTurn&) = delete;
    SheetTurn& operator=(const SheetTurn&) = delete;

    void take() {
        if (turns_ != nullptr && !held_) {
            turns_->wait_for(page_);
            held_ = true;
        }
    }
    void done() {
        if (turns_ != nullptr) {
            turns_->done(page_);
            turns_ = nullptr;
        }
    }

  private:
    SheetTurns* turns_ = nullptr;
    std::size_t page_ = 0;
    bool held_ = false;
};

}  // namespace tebrio::pdf
