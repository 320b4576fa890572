#include "pdf/page_pipeline.h"

#include <algorithm>

#include "pdf/error.h"
#include "pdf/worker_pool.h"
#include "platform/translate.h"

namespace tebrio::pdf {
namespace {

// Pages are begun and handed to the workers in groups this big, so that the first ones are
// being made while the writer begins the rest of the window.
constexpr std::size_t kBeginGroup = 16;
// The first pages meet most of the characters new to the file, and a page that meets one
// waits until every page before it is done; taken one by one, no page waits long.
constexpr std::size_t kSinglePages = 512;
constexpr std::size_t kPagesPerTake = 4;
constexpr std::size_t kWorkersTheWriterHelps = 2;

}  // namespace

std::size_t PagePipeline::share_at(std::size_t first) const {
    return first < kSinglePages ? 1 : kPagesPerTake;
}

std::size_t PagePipeline::workers_to_wake() const {
    const std::size_t share = share_at(taken_);
    return std::min(idle_workers_, (begun_ - taken_ + share - 1) / share);
}

void PagePipeline::wake_workers(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        work_ready_.notify_one();
    }
}

void PagePipeline::give_up() {
    std::unique_lock lock(mutex_);
    giving_up_ = true;
    work_ready_.notify_all();
    // The workers use what run() holds: none may still be at it when run() has returned.
    workers_gone_.wait(lock, [this] { return live_workers_ == 0; });
}

void PagePipeline::run(WorkerPool& pool, const Begin& begin, const Make& make, const Write& write) {
    SheetTurns turns(window_);
    if (pool.workers() == 0) {
        // Made one by one, every page has its turn at once.
        for (std::size_t page = 0; page < count_; ++page) {
            const PdfRenderer::PageDecoration decoration = begin(page);
            PdfRenderer::PreparedPage made = [&] {
                SheetTurn turn(turns, page);
                return make(page, decoration, 0, turn);
            }();
            write(made);
        }
        return;
    }
    slots_ = std::make_unique<Slot[]>(window_);
    struct GiveUp {
        PagePipeline& pipeline;
        ~GiveUp() { pipeline.give_up(); }
    } give_up{*this};
    for (std::size_t i = 0; i < pool.workers(); ++i) {
        {
            const std::lock_guard lock(mutex_);
            ++live_workers_;
        }
        try {
            pool.give([this, &make, &turns](std::size_t worker) { work(worker, make, turns); });
        } catch (...) {
            const std::lock_guard lock(mutex_);
            --live_workers_;
            throw;
        }
    }

    // Pages taken out of their slots and not yet written: they are written once their slots
    // hold pages begun anew, so that the workers have pages to make meanwhile.
    std::vector<PdfRenderer::PreparedPage> batch;
    std::exception_ptr failure;
    const auto write_batch = [&] {
        for (PdfRenderer::PreparedPage& page : batch) {
            write(page);
        }
        batch.clear();
        if (failure) {
            std::rethrow_exception(failure);
        }
    };
    std::size_t written = 0;
    while (written < count_) {
        // Slots of pages up to a window past the last one written are free: their former
        // pages have been taken out, and no worker looks at a page not yet begun.
        const std::size_t until = std::min(count_, written + window_);
        // At the start every worker waits for pages; later, the slots of the pages taken out.
        const bool starting = begun_ == 0;
        for (std::size_t page = begun_; page < until;) {
            const std::size_t group_end = starting ? std::min(until, page + kBeginGroup) : until;
            for (; page < group_end; ++page) {
                slots_[page % window_].decoration = begin(page);
            }
            std::size_t wake = 0;
            {
                const std::lock_guard lock(mutex_);
                begun_ = group_end;
                // Workers that made the window full wait until a good part of it is free
                // again: waking a thread costs the writer, which is what the others wait
                // for, more than a page.
                if (starting || begun_ - taken_ >= window_ / 4) {
                    wake = workers_to_wake();
                }
            }
            wake_workers(wake);
        }
        write_batch();
        {
            std::unique_lock lock(mutex_);
            const auto next_done = [&] { return slots_[written_ % window_].done.load(); };
            while (!next_done()) {
                // Whatever is begun is taken before the writer waits for it.
                const std::size_t wake = workers_to_wake();
                if (wake > 0) {
                    lock.unlock();
                    wake_workers(wake);
                    lock.lock();
                }
                // Rather than sleep while pages wait to be taken, the writer makes them
                // itself: a sleeping thread costs a wake, and on few cores a worker more
                // than the cores only takes turns with the others. With many workers it only
                // writes: a page it made would hold up the writing that they all wait for.
                if (taken_ < begun_ && pool.workers() <= kWorkersTheWriterHelps) {
                    const std::size_t first = taken_;
                    const std::size_t end = std::min(begun_, first + share_at(first));
                    taken_ = end;
                    lock.unlock();
                    make_pages(first, end, pool.workers(), make, turns);
                    lock.lock();
                    continue;
                }
                writer_waiting_ = true;
                page_done_.wait(lock, next_done);
                writer_waiting_ = false;
            }
            while (written_ < count_ && next_done()) {
                Slot& slot = slots_[written_ % window_];
                if (slot.failure) {
                    failure = slot.failure;
                    break;
                }
                batch.push_back(std::move(*slot.page));
                slot.page.reset();
                slot.done.store(false);
                ++written_;
            }
            written = written_;
        }
    }
    write_batch();
}

void PagePipeline::work(std::size_t worker, const Make& make, SheetTurns& turns) {
    for (;;) {
        std::size_t first = 0;
        std::size_t end = 0;
        {
            std::unique_lock lock(mutex_);
            const auto can_take = [this] {
                return giving_up_ || taken_ >= count_ || taken_ < begun_;
            };
            if (!can_take()) {
                ++idle_workers_;
                work_ready_.wait(lock, can_take);
                --idle_workers_;
            }
            if (giving_up_ || taken_ >= count_) {
                break;
            }
            first = taken_;
            end = std::min(begun_, first + share_at(first));
            taken_ = end;
        }
        make_pages(first, end, worker, make, turns);
    }
    const std::lock_guard lock(mutex_);
    --live_workers_;
    workers_gone_.notify_all();
}

void PagePipeline::make_pages(std::size_t first, std::size_t end, std::size_t worker,
                              const Make& make, SheetTurns& turns) {
    for (std::size_t page = first; page < end; ++page) {
        Slot& slot = slots_[page % window_];
        std::optional<PdfRenderer::PreparedPage> made;
        std::exception_ptr failure;
        {
            SheetTurn turn(turns, page);
            try {
                if (giving_up_) {
                    throw Error(tr("writing the file was given up"));
                }
                made = make(page, slot.decoration, worker, turn);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        slot.page = std::move(made);
        slot.failure = failure;
        // Both flags are sequentially consistent: a writer that begins to wait after this
        // store sees the page done, and one that waits already is seen waiting. Taking the
        // lock before the wake makes sure that the writer is asleep by then, or has not yet
        // looked at the slot.
        slot.done.store(true);
        if (writer_waiting_.load()) {
            bool wake = false;
            {
                const std::lock_guard lock(mutex_);
                wake = writer_waiting_.load() && page == written_;
            }
            if (wake) {
                page_done_.notify_one();
            }
        }
    }
}

}  // namespace tebrio::pdf
