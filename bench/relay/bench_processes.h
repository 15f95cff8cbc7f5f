// Child processes for the relay benchmarks and the soak: free loopback ports, starting the relay
// executable or redis-server, stopping them, reading a process's resident memory, and the
// open-file limit of the benchmark itself.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace relaybench {

std::uint16_t FreePort(int socketType); // SOCK_DGRAM or SOCK_STREAM, on 127.0.0.1
// Starts args[0] with its stdout sent to /dev/null and env added to the environment.
pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& env = {});
void StopChild(pid_t pid); // SIGINT, then waits
double ResidentMiB(pid_t pid);
// Raises this process's open-file limit to its hard maximum: one socket per simulated client.
void RaiseOpenFileLimit();

// A redis-server without persistence and relay nodes in its cluster, all on loopback.
struct LocalCluster {
    pid_t redis = -1;
    std::vector<pid_t> nodes;
    std::vector<std::uint16_t> ports;
    // Starts `count` nodes of the relay at relayExe with extraArgs each; with count 1 and
    // clustered false, a lone node without Redis.
    void Start(const std::string& relayExe, int count, bool clustered,
               const std::vector<std::string>& extraArgs);
    void Stop();
};

} // namespace relaybench
