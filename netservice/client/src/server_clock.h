// The client's copy of the server's clock: a first guess from the welcome, then the offset of the
// ping with the shortest round trip among the recent ones; never runs backwards.
#pragma once

#include "netservice/wire/protocol.h"

#include <deque>

namespace netservice::detail {

// Seconds of the local steady clock.
double LocalSeconds();

class ServerClock {
public:
    // Forgets the samples; for another node (which keeps another clock) the time read so far too.
    void Reset(bool otherNode);
    // The welcome's server time: a first guess, and a burst of pings to refine it.
    void Start(double serverTime);
    void OnPong(const msg::Pong& p);
    // Whether a ping is due at `now`; if so, schedules the next one (interval once the burst is over).
    bool PingDue(double now, double interval);
    // The server's time now (0 while not running).
    double Time(bool running) const;
    bool Synchronised() const { return synced_; }

private:
    struct Sample {
        double rtt, offset;
    };
    bool synced_ = false;
    double offset_ = 0;
    std::deque<Sample> samples_;
    double nextPing_ = 0;
    int burstPings_ = 0;
    mutable double lastTime_ = 0;
};

} // namespace netservice::detail
