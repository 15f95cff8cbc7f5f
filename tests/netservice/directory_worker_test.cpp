// The cluster directory's worker thread against a redis-server on loopback: room records are
// written latest-word-wins, yet a word never overtakes a heartbeat queued after the room's first
// word (the heartbeat carries the room as it stood, and would write a removed room back); an
// answer wakes a loop asleep in poll().
#include "processes.h"

#include "netservice/cluster/directory_worker.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <future>
#include <thread>

namespace {
using namespace nettest;
using netservice::detail::Directory;
using netservice::detail::DirectoryWorker;
using netservice::detail::NodeRecord;
using netservice::detail::RoomRecord;

TEST(DirectoryWorker, ARoomRemovedBehindAQueuedHeartbeatStaysRemoved) {
    RedisServer redis;
    ASSERT_TRUE(redis.Running()) << "redis-server did not start";
    DirectoryWorker worker(redis.Url(), "127.0.0.1:1", 10000, 500);
    NodeRecord self{"127.0.0.1:1", "127.0.0.1:1"};
    RoomRecord room{"127.0.0.1:1", "3", "r1", true, true, 1, 4};
    std::string key = Directory::RoomKey(room.version, room.name);

    // The worker is held busy while the loop queues, in this order: the room's record, a
    // heartbeat that carries it, its removal.
    std::promise<void> release;
    std::shared_future<void> held = release.get_future().share();
    ASSERT_TRUE(worker.Ask([held](Directory&) -> DirectoryWorker::Done {
        held.wait();
        return [] {};
    }));
    worker.Publish(room);
    bool beat = false;
    ASSERT_TRUE(worker.Heartbeat(self, {room}, [&](bool, const std::vector<std::string>&) { beat = true; }));
    worker.Remove(room.version, room.name);
    release.set_value();

    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!beat && std::chrono::steady_clock::now() < end) {
        worker.Deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(beat);
    // The removal was queued last: once the worker is past it, the record is gone.
    bool asked = false;
    ASSERT_TRUE(worker.Ask([&](Directory&) -> DirectoryWorker::Done { return [&] { asked = true; }; }));
    while (!asked && std::chrono::steady_clock::now() < end) {
        worker.Deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(asked);
    EXPECT_EQ(redis.Command({"GET", key}), "(nil)");

    // Words with no heartbeat between them still go out as one: the latest.
    worker.Publish(room);
    room.players = 3;
    worker.Publish(room);
    asked = false;
    ASSERT_TRUE(worker.Ask([&](Directory&) -> DirectoryWorker::Done { return [&] { asked = true; }; }));
    while (!asked && std::chrono::steady_clock::now() < end) {
        worker.Deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(redis.Command({"GET", key}), "(nil)");
}

bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

TEST(DirectoryWorker, AnAnswerWakesTheLoopUntilItIsDelivered) {
    RedisServer redis;
    ASSERT_TRUE(redis.Running()) << "redis-server did not start";
    DirectoryWorker worker(redis.Url(), "127.0.0.1:1", 10000, 500);
    ASSERT_GE(worker.WakeFd(), 0);
    EXPECT_FALSE(Readable(worker.WakeFd(), 0));
    // Two answers before the loop looks, then one after: each time the loop sleeping in poll()
    // is woken, and once they are delivered it sleeps again.
    for (int answers : {2, 1}) {
        int delivered = 0;
        for (int i = 0; i < answers; ++i)
            ASSERT_TRUE(
                worker.Ask([&](Directory&) -> DirectoryWorker::Done { return [&] { ++delivered; }; }));
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (delivered < answers && std::chrono::steady_clock::now() < end) {
            ASSERT_TRUE(Readable(worker.WakeFd(), 5000)) << "an answer came and the loop slept on";
            worker.Deliver();
        }
        EXPECT_EQ(delivered, answers);
        EXPECT_FALSE(Readable(worker.WakeFd(), 0)) << "nothing waits, yet the loop would spin";
    }
}

} // namespace
