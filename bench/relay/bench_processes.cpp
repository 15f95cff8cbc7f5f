// Child processes for the relay benchmarks and the soak (see bench_processes.h).
#include "bench_processes.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace relaybench {

// Binding with port 0 lets the kernel pick a free port, and getsockname reads the pick back. The
// result is 0 when either call fails. The socket is closed again, so the number is not reserved
// and is meant to be bound soon.
std::uint16_t FreePort(int type) {
    int fd = socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    std::uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// args is taken by value because execvp wants mutable char pointers, which point straight into
// these strings. The parent gets the child's pid, or -1 when fork fails, which StopChild ignores.
pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& env) {
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        for (const auto& e : env)
            putenv(strdup(e.c_str()));
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit leaves the stdio buffers copied from the parent
        // unflushed, so nothing is printed twice.
        _exit(127);
    }
    return pid;
}

void StopChild(pid_t pid) {
    // kill with pid 0 or -1 would signal a whole group of processes. A LocalCluster without Redis
    // passes its -1 through here.
    if (pid <= 0)
        return;
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
}

double ResidentMiB(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    // The second number in statm is resident pages: 2560 pages of 4096 bytes give 10 MiB. An
    // unreadable file gives 0.
    return static_cast<double>(resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) /
           (1024.0 * 1024.0);
}

void RaiseOpenFileLimit() {
    rlimit fdLimit{};
    getrlimit(RLIMIT_NOFILE, &fdLimit);
    fdLimit.rlim_cur = fdLimit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &fdLimit);
}

void LocalCluster::Start(const std::string& relayExe, int count, bool clustered,
                         const std::vector<std::string>& extraArgs) {
    std::vector<std::string> env;
    std::string redisUrl;
    if (clustered) {
        std::uint16_t redisPort = FreePort(SOCK_STREAM);
        redis = Spawn({"redis-server", "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save",
                       "", "--appendonly", "no"});
        redisUrl = "redis://127.0.0.1:" + std::to_string(redisPort);
        // A secret for this run only, from the system's entropy source.
        std::random_device rd;
        // Four numbers of eight hex digits each, plus the terminating null, make 33.
        char secret[33];
        std::snprintf(secret, sizeof secret, "%08x%08x%08x%08x", rd(), rd(), rd(), rd());
        env.push_back(std::string("SPLASHBRAWL_CLUSTER_SECRET=") + secret);
        // Gives redis-server time to listen before the nodes, started next, are pointed at it.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    for (int i = 0; i < count; ++i) {
        std::uint16_t port = FreePort(SOCK_DGRAM);
        std::vector<std::string> args = {relayExe, "--port", std::to_string(port), "--log-level", "error"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        if (clustered)
            args.insert(args.end(),
                        {"--cluster", redisUrl, "--advertise", "127.0.0.1:" + std::to_string(port)});
        ports.push_back(port);
        nodes.push_back(Spawn(args, env));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(clustered ? 1200 : 300));
}

void LocalCluster::Stop() {
    // The nodes go first, while the Redis they use is still up.
    for (pid_t p : nodes)
        StopChild(p);
    nodes.clear();
    ports.clear();
    StopChild(redis);
    redis = -1;
}

} // namespace relaybench
