// The cluster directory on a thread of its own: the relay's loop hands it work and picks up the
// answers on its next poll, so a slow or hung Redis never holds up a node's loop. An answer wakes
// a loop that sleeps in poll() through WakeFd(), so it is not kept until the next packet. Room records
// are written latest-word-wins (a room that changes ten times while Redis is away is written
// once, but never ahead of a heartbeat queued after its first word), one heartbeat is under way at
// a time, and the queue of questions is bounded.
#pragma once

#include "netservice/cluster/directory.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace netservice::detail {

class DirectoryWorker {
public:
    DirectoryWorker(const std::string& url, std::string nodeId, int ttlMs, int timeoutMs);
    ~DirectoryWorker(); // Stop()
    DirectoryWorker(const DirectoryWorker&) = delete;
    DirectoryWorker& operator=(const DirectoryWorker&) = delete;

    bool Valid() const { return valid_; }
    const std::string& NodeId() const { return nodeId_; }
    // Redis answered the worker's last call.
    bool Up() const { return up_.load(std::memory_order_relaxed); }
    // An outage is under way (a call failed and none has been answered since): questions would
    // only be answered "down", so the loop answers them itself.
    bool Away() const { return away_.load(std::memory_order_relaxed); }
    std::uint64_t Errors() const { return errors_.load(std::memory_order_relaxed); }
    // Live nodes as of the last heartbeat that was answered.
    const std::vector<NodeRecord>& Nodes() const { return nodes_; }

    // A question for the directory: runs on the worker; what it returns runs on the loop in
    // Deliver(). False (and nothing runs) when too many questions wait already.
    using Done = std::function<void()>;
    using Job = std::function<Done(Directory&)>;
    bool Ask(Job job);
    // Writes a room record of this node / removes it, in order with the questions.
    void Publish(const RoomRecord& room);
    void Remove(const std::string& version, const std::string& name);
    bool HeartbeatOut() const { return heartbeatOut_; }
    // Starts a heartbeat; false while the last one is still under way. done(ok, conflicts) runs
    // on the loop (conflicts: rooms whose name another node holds).
    bool Heartbeat(const NodeRecord& self, std::vector<RoomRecord> rooms,
                   std::function<void(bool, const std::vector<std::string>&)> done);
    // Runs the answers that came in, and the directory's log lines; on the loop.
    void Deliver();
    // Readable while answers wait for Deliver(); for the loop's poll set (-1 if it could not be made).
    int WakeFd() const { return wakeRead_; }
    // Does what is queued, removes this node's record and stops the thread.
    void Stop();

private:
    struct Write {
        std::optional<RoomRecord> record; // empty: remove
        std::string version, name;
    };
    struct QueuedWrite {
        Write write;
        std::uint64_t ticket = 0; // of the work item that writes it
        std::uint64_t epoch = 0;  // heartbeats queued before it
    };
    void Queue(std::function<void()> work);
    void QueueWrite(Write w);
    void Post(Done done);
    void PushDone(Done done); // m_ held
    void Run();
    void Note();

    bool valid_;
    std::string nodeId_;
    Directory dir_; // the worker's alone once the thread runs
    std::atomic<bool> up_{false};
    std::atomic<bool> away_{false};
    std::atomic<std::uint64_t> errors_{0};
    std::vector<NodeRecord> nodes_; // the loop's
    bool heartbeatOut_ = false;     // the loop's

    std::mutex m_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;              // for the worker, in order
    std::unordered_map<std::string, QueuedWrite> writes_; // the latest word per room, while queued
    std::uint64_t writeTickets_ = 0;
    std::uint64_t heartbeats_ = 0;       // heartbeats queued so far
    std::size_t questions_ = 0;          // questions among work_
    std::vector<Done> done_;             // for the loop
    int wakeRead_ = -1, wakeWrite_ = -1; // a byte in the pipe while done_ is not empty
    bool stop_ = false;
    std::thread thread_;
};

} // namespace netservice::detail
