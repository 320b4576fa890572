#pragma once
// Pages made on several threads and written in their order. The writing thread begins each
// page (its decoration, in page order) a window ahead of what it has written; workers take the
// lowest pages begun and not yet taken, a few at a time, so that the earliest page still being
// made is never waiting for a later one; the writer takes the finished pages in order.
//
// Threads wake one another only when one has nothing to do: a worker when no page is begun,
// the writer when the next page is not finished and no page is left to take, for until then
// it makes pages itself, when the workers are few. Waking a thread costs more than a page.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "pdf/pdf_renderer.h"
#include "pdf/sheet_turns.h"

namespace tebrio::pdf {

class WorkerPool;

class PagePipeline {
  public:
    // On the writing thread, in page order.
    using Begin = std::function<PdfRenderer::PageDecoration(std::size_t page)>;
    // On a worker, or on the writing thread while it has nothing to write; `worker` names the
    // thread's own state: below the pool's number of workers on a worker, that number itself
    // on the writing thread.
    using Make = std::function<PdfRenderer::PreparedPage(
        std::size_t page, const PdfRenderer::PageDecoration& decoration, std::size_t worker,
        SheetTurn& turn)>;
    // On the writing thread, in page order.
    using Write = std::function<void(PdfRenderer::PreparedPage& page)>;

    // `window` pages at most are begun and not yet written.
    PagePipeline(std::size_t count, std::size_t window) : count_(count), window_(window) {}
    PagePipeline(const PagePipeline&) = delete;
    PagePipeline& operator=(const PagePipeline&) = delete;

    // Makes and writes every page; the first failure, of whichever step, is thrown on the
    // writing thread once the pages before it are written, and no later page is written.
    void run(WorkerPool& pool, const Begin& begin, const Make& make, const Write& write);

  private:
    struct Slot {
        PdfRenderer::PageDecoration decoration;
        std::optional<PdfRenderer::PreparedPage> page;
        std::exception_ptr failure;
        // Set by the worker once `page` or `failure` is in place, read by the writer without
        // the lock: a finished page costs no lock unless the writer is waiting for it.
        std::atomic<bool> done = false;
    };

    void work(std::size_t worker, const Make& make, SheetTurns& turns);
    // Makes the pages [first, end), taken by the calling thread, and puts them in their slots.
    void make_pages(std::size_t first, std::size_t end, std::size_t worker, const Make& make,
                    SheetTurns& turns);
    // How many pages a worker takes at once from `first` on, with the lock held.
    std::size_t share_at(std::size_t first) const;
    // With the lock held: as many idle workers as there are shares of the pages begun and
    // not taken.
    std::size_t workers_to_wake() const;
    void wake_workers(std::size_t count);
    void give_up();

    const std::size_t count_;
    const std::size_t window_;
    std::unique_ptr<Slot[]> slots_;  // by page modulo the window

    std::mutex mutex_;
    std::condition_variable work_ready_;    // for the workers
    std::condition_variable page_done_;     // for the writer
    std::size_t begun_ = 0;                 // pages whose decoration is in their slot
    std::size_t taken_ = 0;                 // pages a worker has taken
    std::size_t written_ = 0;               // pages the writer has taken out of their slots
    std::condition_variable workers_gone_;  // for the end of run()
    std::size_t idle_workers_ = 0;
    std::size_t live_workers_ = 0;              // given their work and not yet out of it
    std::atomic<bool> writer_waiting_ = false;  // set and cleared with the lock held
    std::atomic<bool> giving_up_ = false;       // also read by a worker between its pages
};

}  // namespace tebrio::pdf
