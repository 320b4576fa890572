#include "pdf/worker_pool.h"

#include <algorithm>
#include <new>
#include <system_error>

#ifdef __linux__
#include <sched.h>
#endif

namespace tebrio::pdf {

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

WorkerPool::WorkerPool(std::size_t most) {
    const std::size_t cores = usable_cores();
    const std::size_t count = cores > 1 ? std::min(cores, most) : 0;
    try {
        threads_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            threads_.emplace_back([this, i] { work(i); });
        }
    } catch (const std::system_error&) {
        // Fewer workers only make the file slower to write, never different.
    } catch (const std::bad_alloc&) {
    }
}

WorkerPool::~WorkerPool() {
    release();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void WorkerPool::release() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

void WorkerPool::work(std::size_t worker) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // Jobs given before the end still run: a later job may wait on an earlier one.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job(worker);
        } catch (...) {
            // A job keeps its own failures; one that escapes has nobody to be told to.
        }
    }
}

void WorkerPool::give(Job job) {
    if (threads_.empty()) {
        job(0);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

}  // namespace tebrio::pdf
