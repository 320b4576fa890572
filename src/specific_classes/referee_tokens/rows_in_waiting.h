#pragma once
// Rows handed over on one thread while another gets ready to take them: kept until the taker
// starts, then taken as they come, in the order they were handed over.

#include <functional>
#include <mutex>
#include <vector>

#include "platform/value.h"

namespace tebrio {

class RowsInWaiting {
  public:
    using Take = std::function<void(Row&& row)>;

    // From any thread. Kept until the taker has taken every row kept before, then given to
    // `take` (never while it takes another); dropped once given up. What `take` throws then
    // reaches the one who handed over.
    void hand_over(Row&& row);
    // Gives `take` the rows kept so far, then every later one. Once, from one thread; the
    // rows handed over meanwhile are kept and taken in their turn.
    void start(Take take);
    // Drops the rows kept and every later one: nobody will take them.
    void give_up();

  private:
    enum class State { waiting, taking, given_up };

    std::mutex mutex_;
    State state_ = State::waiting;
    std::vector<Row> kept_;
    Take take_;
};

}  // namespace tebrio
