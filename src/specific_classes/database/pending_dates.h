#pragma once
// A column's full-year dates (MdbToolsReader::full_year_dates_later) looked up on a thread of
// their own, while the statements run. What the lookup says on the console is kept and
// written only when the dates are taken, so the console reads as it would had the lookup run
// then; a lookup whose dates are never taken is given up and says nothing.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "specific_classes/database/console.h"
#include "specific_classes/database/sql_result.h"

namespace tebrio {

class PendingDates {
  public:
    // The lookup: its console, and a flag set once its outcome is no longer wanted.
    using Lookup =
        std::function<std::optional<SqlResult>(Console& console, const std::atomic<bool>* cancel)>;

    // Starts `lookup` at once.
    explicit PendingDates(Lookup lookup);
    // Gives up a lookup whose dates were not taken, and waits for it.
    ~PendingDates();
    PendingDates(const PendingDates&) = delete;
    PendingDates& operator=(const PendingDates&) = delete;

    // Waits for the lookup, writes what it said on the console and gives its outcome, or
    // throws what it threw. Once.
    std::optional<SqlResult> take();
    // The same in two steps, for whoever needs the dates before it is the lookup's turn to
    // speak: the outcome without a word, then (once) what the lookup said.
    std::optional<SqlResult> take_unsaid();
    void say();

  private:
    void wait();

    Console console_{Console::Mode::keep};
    std::atomic<bool> cancel_{false};
    std::optional<SqlResult> outcome_;
    std::exception_ptr failure_;
    std::thread thread_;  // last: it uses everything above
};

}  // namespace tebrio
