// The relay's counters as Prometheus text (exposition format 0.0.4): gauges for clients, rooms,
// rates and memory, counters for messages, refusals by cause, redirects and directory errors.
#pragma once

#include "netservice/relay/server.h"

#include <cstddef>
#include <string>

namespace netservice {

struct MetricsSample {
    ServerStats stats;
    double messagesInPerSecond = 0;
    double messagesOutPerSecond = 0;
    std::size_t residentBytes = 0;
};

// Reads this process's resident memory (0 when /proc is not there).
std::size_t ResidentBytes();

std::string PrometheusText(const MetricsSample& sample);

} // namespace netservice
