// The client's copy of the server's clock, kept by pings.
#include "server_clock.h"

#include <algorithm>
#include <chrono>

namespace netservice::detail {

double LocalSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ServerClock::Reset(bool otherNode) {
    samples_.clear();
    synced_ = false;
    if (otherNode)
        lastTime_ = 0;
}

void ServerClock::Start(double serverTime) {
    // A first guess until the pings answer.
    offset_ = serverTime - LocalSeconds();
    burstPings_ = 5;
    nextPing_ = 0;
}

void ServerClock::OnPong(const msg::Pong& p) {
    double now = LocalSeconds();
    double rtt = now - p.clientTime;
    if (!(rtt >= 0 && rtt < 10))
        return;
    samples_.push_back({rtt, p.serverTime + rtt / 2 - now});
    if (samples_.size() > 16)
        samples_.pop_front();
    // The sample with the shortest round trip has the smallest error.
    auto best = std::min_element(samples_.begin(), samples_.end(),
                                 [](const Sample& a, const Sample& b) { return a.rtt < b.rtt; });
    offset_ = best->offset;
    synced_ = true;
}

bool ServerClock::PingDue(double now, double interval) {
    if (now < nextPing_)
        return false;
    if (burstPings_ > 0) {
        --burstPings_;
        nextPing_ = now + 0.05;
    } else {
        nextPing_ = now + std::max(0.05, interval);
    }
    return true;
}

double ServerClock::Time(bool running) const {
    if (!running)
        return 0;
    double t = std::max(lastTime_, LocalSeconds() + offset_);
    lastTime_ = t;
    return t;
}

} // namespace netservice::detail
