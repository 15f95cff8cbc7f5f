// Prometheus text of the relay's counters (see metrics.h).
#include "netservice/relay/metrics.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace netservice {

// Takes the second number of /proc/self/statm, the resident set in pages, and turns it into bytes:
// 2500 pages of 4096 bytes give 10240000. When the file cannot be opened or parsed the result is
// 0, so a reading of 0 means unknown, not an empty process.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    // The first number, the total program size, is read only to get to the second.
    std::size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

namespace {
// Writes one family with a single unlabelled sample. Name and help go out unescaped, so neither
// may hold a line break or a backslash. Counters arrive as double, which is exact for whole
// numbers up to 2^53.
void Metric(std::ostringstream& o, const char* name, const char* type, const char* help, double value) {
    o << "# HELP " << name << ' ' << help << '\n' << "# TYPE " << name << ' ' << type << '\n';
    char v[64];
    // 17 significant digits bring any double back unchanged, and whole numbers still print
    // plainly: 1500 gives 1500, while 0.1 gives 0.10000000000000001. The longest result fits well
    // within 64 characters.
    std::snprintf(v, sizeof v, "%.17g", value);
    o << name << ' ' << v << '\n';
}
} // namespace

// Works from the sample alone and touches no live server state; the per-second rates come
// ready-made in it. Scrapers store series by name, so renaming a metric here starts a new series
// and leaves queries on the old one empty.
std::string PrometheusText(const MetricsSample& m) {
    const ServerStats& s = m.stats;
    std::ostringstream o;
    Metric(o, "splashbrawl_relay_clients", "gauge", "Connected clients.", static_cast<double>(s.clients));
    Metric(o, "splashbrawl_relay_host_connections", "gauge", "Connections of this node's match hosts.",
           static_cast<double>(s.hostConnections));
    Metric(o, "splashbrawl_relay_web_clients", "gauge", "Connected clients on WebSockets (of the clients).",
           static_cast<double>(s.webClients));
    Metric(o, "splashbrawl_relay_rooms", "gauge", "Rooms on this node.", static_cast<double>(s.rooms));
    Metric(o, "splashbrawl_relay_hosted_rooms", "gauge", "Rooms whose match host is in them.",
           static_cast<double>(s.hostedRooms));
    Metric(o, "splashbrawl_relay_messages_in_total", "counter", "Messages received from clients.",
           static_cast<double>(s.messagesIn));
    Metric(o, "splashbrawl_relay_messages_out_total", "counter", "Messages queued to clients.",
           static_cast<double>(s.messagesOut));
    Metric(o, "splashbrawl_relay_messages_in_per_second", "gauge",
           "Messages received per second, last interval.", m.messagesInPerSecond);
    Metric(o, "splashbrawl_relay_messages_out_per_second", "gauge",
           "Messages sent per second, last interval.", m.messagesOutPerSecond);
    // Written by hand because Metric puts a header before each sample, while the format allows one
    // HELP and TYPE per name; here one header covers a sample for each cause.
    o << "# HELP splashbrawl_relay_refused_messages_total Messages dropped and refused, by cause.\n"
      << "# TYPE splashbrawl_relay_refused_messages_total counter\n";
    // Causes still at zero are written too, so each series exists before its first refusal.
    for (std::size_t i = 0; i < ServerStats::RejectCount; ++i)
        o << "splashbrawl_relay_refused_messages_total{cause=\""
          << RejectName(static_cast<ServerStats::Reject>(i)) << "\"} " << s.rejected[i] << '\n';
    Metric(o, "splashbrawl_relay_connects_refused_total", "counter", "Connections refused by the limits.",
           static_cast<double>(s.connectsRefused));
    Metric(o, "splashbrawl_relay_disconnected_for_abuse_total", "counter",
           "Clients disconnected for too many invalid messages.",
           static_cast<double>(s.disconnectedForAbuse));
    Metric(o, "splashbrawl_relay_web_requests_total", "counter", "HTTP requests on the web port.",
           static_cast<double>(s.webRequests));
    Metric(o, "splashbrawl_relay_web_files_served_total", "counter", "Files served on the web port.",
           static_cast<double>(s.webFilesServed));
    Metric(o, "splashbrawl_relay_web_frames_refused_total", "counter",
           "WebSocket frames refused (text, fragmented, oversized, broken).",
           static_cast<double>(s.webFramesRefused));
    Metric(o, "splashbrawl_relay_web_handshake_timeouts_total", "counter",
           "Web connections that never finished a request or upgrade.",
           static_cast<double>(s.webHandshakeTimeouts));
    Metric(o, "splashbrawl_relay_web_connects_refused_total", "counter",
           "Web connections refused by the web port's caps.", static_cast<double>(s.webConnectsRefused));
    Metric(o, "splashbrawl_relay_redirects_total", "counter", "Clients sent to another node.",
           static_cast<double>(s.redirects));
    Metric(o, "splashbrawl_relay_directory_errors_total", "counter", "Failed calls to the cluster directory.",
           static_cast<double>(s.directoryErrors));
    Metric(o, "splashbrawl_relay_directory_up", "gauge", "1 while the cluster directory answers.",
           s.directoryUp ? 1 : 0);
    Metric(o, "splashbrawl_relay_draining", "gauge", "1 while the node drains.", s.draining ? 1 : 0);
    Metric(o, "splashbrawl_relay_resident_memory_bytes", "gauge", "Resident memory of the process.",
           static_cast<double>(m.residentBytes));
    return o.str();
}

} // namespace netservice
