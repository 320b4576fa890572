#pragma once
// Threads that run the jobs given to them, oldest first. A job learns which worker runs it,
// so that it can use that worker's own state without locking.
//
// A thread that cannot be started (the system is out of threads or of memory) leaves the
// pool with fewer workers, none at worst; the caller then runs the jobs itself. Nothing
// that a job throws leaves its worker: a job keeps its own failures for whoever waits on it.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tebrio::pdf {

class WorkerPool {
  public:
    using Job = std::function<void(std::size_t worker)>;

    // As many workers as the cores this process may run on, at most `most`. With one core
    // there is no worker: the thread that makes the pages would only take turns with it.
    explicit WorkerPool(std::size_t most);
    // Waits for the jobs given, then ends the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t workers() const { return threads_.size(); }
    // Queues `job`. Without workers, runs it at once as worker 0. Throws std::bad_alloc.
    void give(Job job);
    // Lets the workers end once the jobs given are done, without waiting for them: a thread's
    // end costs every core it ran on a moment, which can then pass while the caller goes on.
    // No job may be given after it; the destructor still waits.
    void release();

  private:
    void work(std::size_t worker);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The cores this process may run on (its affinity), at least 1.
std::size_t usable_cores();

}  // namespace tebrio::pdf
