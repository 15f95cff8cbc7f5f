// The directory's worker thread (see directory_worker.h).
#include "netservice/cluster/directory_worker.h"

#include "netservice/wire/log_internal.h"

#include <fcntl.h>
#include <unistd.h>

namespace netservice::detail {

namespace {
// Questions waiting at most; past that the loop answers "down" at once. Each client has at most
// one question out, so this is only reached with thousands of clients asking during an outage.
constexpr std::size_t kMaxQuestions = 4096;
} // namespace

DirectoryWorker::DirectoryWorker(const std::string& url, std::string nodeId, int ttlMs, int timeoutMs)
    : nodeId_(nodeId), dir_(url, std::move(nodeId), ttlMs, timeoutMs) {
    valid_ = dir_.Valid();
    int fds[2];
    if (::pipe(fds) == 0) {
        for (int fd : fds) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
    }
    // Log lines are written on the loop, like every other line of the relay.
    dir_.SetLogSink([this](LogLevel level, std::string text) {
        Post([level, text = std::move(text)] { Log(level, text); });
    });
    thread_ = std::thread([this] { Run(); });
}

DirectoryWorker::~DirectoryWorker() {
    Stop();
    for (int fd : {wakeRead_, wakeWrite_})
        if (fd >= 0)
            ::close(fd);
}

// Does not look at stop_, which lets Stop queue its last piece of work. The lock is released
// before the wake-up so the worker does not wake straight into a held mutex.
void DirectoryWorker::Queue(std::function<void()> work) {
    {
        std::lock_guard lock(m_);
        work_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void DirectoryWorker::Post(Done done) {
    std::lock_guard lock(m_);
    PushDone(std::move(done));
}

void DirectoryWorker::PushDone(Done done) {
    if (done_.empty() && wakeWrite_ >= 0) {
        char b = 1;
        [[maybe_unused]] auto n = ::write(wakeWrite_, &b, 1); // full pipe: a wake is pending anyway
    }
    done_.push_back(std::move(done));
}

// Copies the state of dir_ into atomics that other threads can read while the worker is busy.
// Before the first attempt there are no errors, so away_ stays false although the directory is not
// up yet.
void DirectoryWorker::Note() {
    up_.store(dir_.Up(), std::memory_order_relaxed);
    away_.store(!dir_.Up() && dir_.Errors() > 0, std::memory_order_relaxed);
    errors_.store(dir_.Errors(), std::memory_order_relaxed);
}

bool DirectoryWorker::Ask(Job job) {
    {
        std::lock_guard lock(m_);
        if (stop_ || questions_ >= kMaxQuestions)
            return false;
        ++questions_;
        work_.push_back([this, job = std::move(job)] {
            Done done = job(dir_);
            Note();
            std::lock_guard lock(m_);
            --questions_;
            PushDone(std::move(done));
        });
    }
    wake_.notify_one();
    return true;
}

void DirectoryWorker::Publish(const RoomRecord& room) {
    QueueWrite(Write{room, room.version, room.name});
}

void DirectoryWorker::Remove(const std::string& version, const std::string& name) {
    QueueWrite(Write{std::nullopt, version, name});
}

void DirectoryWorker::QueueWrite(Write w) {
    std::string key = Directory::RoomKey(w.version, w.name);
    {
        std::lock_guard lock(m_);
        if (stop_)
            return;
        auto found = writes_.find(key);
        if (found != writes_.end() && found->second.epoch == heartbeats_) {
            found->second.write = std::move(w);
            return; // one is queued already, with no heartbeat behind it: it writes this latest word
        }
        // None is queued, or a heartbeat is queued behind the one that is (and carries the room as
        // it stood then): this word goes behind that heartbeat, or a removed room would be written
        // again until its record expires.
        std::uint64_t ticket = ++writeTickets_;
        writes_.insert_or_assign(key, QueuedWrite{std::move(w), ticket, heartbeats_});
        work_.push_back([this, key, ticket] {
            Write latest;
            {
                std::lock_guard lock(m_);
                auto it = writes_.find(key);
                if (it == writes_.end() || it->second.ticket != ticket)
                    return; // a later word went behind a heartbeat and writes in its place
                latest = std::move(it->second.write);
                writes_.erase(it);
            }
            if (latest.record)
                dir_.PublishRoom(*latest.record);
            else
                dir_.RemoveRoom(latest.version, latest.name);
            Note();
        });
    }
    wake_.notify_one();
}

bool DirectoryWorker::Heartbeat(const NodeRecord& self, std::vector<RoomRecord> rooms,
                                std::function<void(bool, const std::vector<std::string>&)> done) {
    if (heartbeatOut_)
        return false;
    heartbeatOut_ = true;
    {
        std::lock_guard lock(m_);
        ++heartbeats_;
    }
    Queue([this, self, rooms = std::move(rooms), done = std::move(done)] {
        std::vector<std::string> conflicts;
        bool ok = dir_.Heartbeat(self, rooms, &conflicts);
        std::vector<NodeRecord> nodes = dir_.Nodes();
        Note();
        Post([this, ok, nodes = std::move(nodes), conflicts = std::move(conflicts), done] {
            heartbeatOut_ = false;
            if (ok)
                nodes_ = nodes;
            done(ok, conflicts);
        });
    });
    return true;
}

void DirectoryWorker::Deliver() {
    std::vector<Done> ready;
    {
        std::lock_guard lock(m_);
        ready.swap(done_);
        char b[64];
        while (wakeRead_ >= 0 && ::read(wakeRead_, b, sizeof b) > 0) {
        }
    }
    for (auto& d : ready)
        d();
}

void DirectoryWorker::Run() {
    std::unique_lock lock(m_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !work_.empty(); });
        // stop_ alone does not end the loop; queued work is finished first.
        if (work_.empty())
            break; // stopping, and everything is done
        auto work = std::move(work_.front());
        work_.pop_front();
        lock.unlock();
        work();
        lock.lock();
    }
}

void DirectoryWorker::Stop() {
    if (!thread_.joinable())
        return;
    // Queued before stop_ is set, as the worker could otherwise exit on an empty queue without
    // deregistering the node. The check of Up avoids a connection attempt at shutdown.
    Queue([this] {
        if (dir_.Up())
            dir_.RemoveNode();
    });
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    std::lock_guard lock(m_);
    done_.clear(); // answers for a loop that has stopped
}

} // namespace netservice::detail
