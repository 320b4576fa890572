#pragma once
// Streams compressed on worker threads and handed back in the order they were given, so
// that the file is written in order while compression keeps other cores busy. Each worker
// has a compressor of its own.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pdf/deflater.h"

namespace tebrio::pdf {

class CompressionPool {
  public:
    // As many workers as the cores this process may run on, at most `most`. With one core
    // there is no worker and compression happens in take().
    explicit CompressionPool(std::size_t most = 8);
    ~CompressionPool();
    CompressionPool(const CompressionPool&) = delete;
    CompressionPool& operator=(const CompressionPool&) = delete;

    // Queues `data`; its compressed bytes come back from take() after those queued before.
    void give(std::string data);
    // The compressed bytes of the oldest stream given and not yet taken; waits for them.
    // Throws pdf::Error when compressing failed.
    std::string take();
    // How many streams have been given and not taken.
    std::size_t pending() const { return threads_.empty() ? inline_.size() : results_.size(); }
    // True when the oldest pending stream is compressed, so take() will not wait.
    bool ready() const;
    std::size_t workers() const { return threads_.size(); }

  private:
    struct Job {
        std::string data;
        std::promise<std::string> result;
    };
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::deque<std::future<std::string>> results_;
    std::deque<std::string> inline_;  // without workers
    Deflater own_;
    std::vector<std::thread> threads_;
};

// The cores this process may run on (its affinity), at least 1.
std::size_t usable_cores();

}  // namespace tebrio::pdf
