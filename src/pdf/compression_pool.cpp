/*
 * Compresses strings on worker threads and hands the results back in the order they were given.
 * Each string becomes a job in a shared queue and a future in results_; workers finish in any
 * order, but take reads the futures from the front. The mutex guards jobs_ and stopping_ alone, so
 * give, ready and take belong to one thread. Without workers, strings wait in inline_ and take
 * compresses them itself.
 */
#include "pdf/compression_pool.h"

#include <algorithm>
#include <chrono>

#ifdef __linux__
#include <sched.h>
#endif

namespace tebrio::pdf {

// On Linux the affinity mask counts, so a process confined to 2 of 8 cores gets 2. An unknown
// count becomes 1.
std::size_t usable_cores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        return count > 0 ? static_cast<std::size_t>(count) : 1;
    }
#endif
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

CompressionPool::CompressionPool(std::size_t most) {
    const std::size_t cores = usable_cores();
    // The thread that makes the pages is busy too, so one core gets no worker.
    const std::size_t count = cores > 1 ? std::min(cores, most) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

// Jobs not yet started are dropped, while one being compressed is finished before join returns.
CompressionPool::~CompressionPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void CompressionPool::work() {
    Deflater deflater;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job.result.set_value(deflater.compress(job.data));
        } catch (...) {
            // An exception leaving a thread would end the program; stored here, it is thrown again
            // by take.
            job.result.set_exception(std::current_exception());
        }
    }
}

void CompressionPool::give(std::string data) {
    if (threads_.empty()) {
        inline_.push_back(std::move(data));
        return;
    }
    Job job{std::move(data), {}};
    // The future must be taken before the job is moved into the queue.
    results_.push_back(job.result.get_future());
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool CompressionPool::ready() const {
    if (threads_.empty()) {
        return false;
    }
    return !results_.empty() &&
           results_.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Needs a string given and not yet taken, as front is undefined on an empty queue; waits if the
// result isn't ready.
std::string CompressionPool::take() {
    if (threads_.empty()) {
        const std::string data = std::move(inline_.front());
        inline_.pop_front();
        return own_.compress(data);
    }
    std::future<std::string> result = std::move(results_.front());
    results_.pop_front();
    return result.get();
}

}  // namespace tebrio::pdf
