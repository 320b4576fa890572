// Pages made on several workers come out in their order, each once, and the first page that
// fails ends the run with its own failure, once the pages before it are written and before
// any after it is.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pdf/page_pipeline.h"
#include "pdf/worker_pool.h"

namespace tebrio::pdf {
namespace {

struct Case {
    const char* name;
    std::size_t workers;
    std::size_t pages;
    std::size_t window;
    std::optional<std::size_t> failing;  // the page whose making throws
    // Writing slower than making: the workers fill the window and wait for room.
    bool slow_writer = false;
};

class Pipeline : public testing::TestWithParam<Case> {};

TEST_P(Pipeline, WritesThePagesInOrderUpToTheFirstFailure) {
    const Case& c = GetParam();
    std::vector<std::size_t> begun;
    std::vector<std::string> written;
    std::atomic<int> made_after_failure = 0;
    std::string failure;
    const std::thread::id writing_thread = std::this_thread::get_id();
    std::atomic<int> wrong_states = 0;
    {
        WorkerPool pool(c.workers);
        PagePipeline pipeline(c.pages, c.window);
        try {
            pipeline.run(
                pool,
                [&](std::size_t page) {
                    begun.push_back(page);
                    return PdfRenderer::PageDecoration{static_cast<int>(page), nullptr};
                },
                [&](std::size_t page, const PdfRenderer::PageDecoration& decoration,
                    std::size_t worker, SheetTurn& turn) {
                    // The writing thread, which makes pages while it has none to write, has a
                    // state of its own beside the workers'.
                    const bool writing = std::this_thread::get_id() == writing_thread;
                    if (writing ? worker != pool.workers() : worker >= pool.workers()) {
                        ++wrong_states;
                    }
                    // Every tenth page hands something out, in page order.
                    if (page % 10 == 0) {
                        turn.take();
                    }
                    // Uneven work, so that later pages often finish first.
                    if (page % 7 == 0) {
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                    if (c.failing && page == *c.failing) {
                        throw std::runtime_error("page " + std::to_string(page) + " failed");
                    }
                    if (c.failing && page > *c.failing + c.window) {
                        ++made_after_failure;
                    }
                    EXPECT_EQ(decoration.version, static_cast<int>(page));
                    return PdfRenderer::PreparedPage{std::to_string(page), {}};
                },
                [&](PdfRenderer::PreparedPage& page) {
                    if (c.slow_writer) {
                        std::this_thread::sleep_for(std::chrono::microseconds(20));
                    }
                    written.push_back(page.content);
                });
        } catch (const std::runtime_error& error) {
            failure = error.what();
        }
    }
    EXPECT_EQ(wrong_states, 0);
    const std::size_t expected = c.failing.value_or(c.pages);
    ASSERT_EQ(written.size(), expected);
    for (std::size_t i = 0; i < expected; ++i) {
        EXPECT_EQ(written[i], std::to_string(i));
    }
    for (std::size_t i = 0; i < begun.size(); ++i) {
        EXPECT_EQ(begun[i], i) << "pages are begun in their order";
    }
    EXPECT_LE(begun.size(), c.pages);
    if (c.failing) {
        EXPECT_EQ(failure, "page " + std::to_string(*c.failing) + " failed");
        // Nothing is begun past the window, so little is made in vain.
        EXPECT_EQ(made_after_failure, 0);
    } else {
        EXPECT_EQ(failure, "");
        EXPECT_EQ(begun.size(), c.pages);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pipeline,
    testing::Values(Case{"one_worker", 1, 300, 64, std::nullopt},
                    Case{"many_workers", 8, 3000, 64, std::nullopt},
                    Case{"window_smaller_than_the_workers", 8, 500, 4, std::nullopt},
                    Case{"one_page", 8, 1, 64, std::nullopt},
                    Case{"failure_on_the_first_page", 8, 500, 64, 0},
                    Case{"failure_in_the_middle", 8, 3000, 64, 1234},
                    Case{"failure_on_the_last_page", 8, 600, 64, 599},
                    Case{"failure_with_one_worker", 1, 300, 64, 150},
                    Case{"slow_writer", 8, 2000, 64, std::nullopt, true},
                    // The last pages are begun while every worker waits for room.
                    Case{"slow_writer_and_a_short_last_window", 8, 72, 64, std::nullopt, true},
                    Case{"slow_writer_and_a_failure", 8, 2000, 64, 1500, true}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(WorkerPool, AReleasedPoolStillRunsTheJobsGivenAndItsEndWaitsForThem) {
    std::atomic<int> done = 0;
    {
        WorkerPool pool(4);
        for (int i = 0; i < 40; ++i) {
            pool.give([&done](std::size_t) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                ++done;
            });
        }
        pool.release();
        pool.release();  // once or twice alike
    }
    EXPECT_EQ(done, 40);
}

}  // namespace
}  // namespace tebrio::pdf
