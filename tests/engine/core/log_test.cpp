// The process's log from several threads at once, as a relay's match hosts write it: every line
// is kept by a capture, and the logger made by the first line or replaced by the app meanwhile is
// never freed under a line that is being written.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Log, LinesFromManyThreadsAreAllKeptWhileTheLogIsRenamed) {
    constexpr int kThreads = 6, kLines = 200;
    engine::LogCapture capture;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&go, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kLines; ++i)
                engine::LogAt(engine::LogLevel::Error,
                              "thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    go = true; // the first lines of every thread race to make the logger
    for (int i = 0; i < 20; ++i)
        engine::ConfigureLog({"log-test-" + std::to_string(i)});
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(capture.Lines().size(), static_cast<std::size_t>(kThreads * kLines));
    EXPECT_EQ(capture.Count("thread 0 line "), kLines);
}

} // namespace
