// The deploy files are read and checked, not deployed: the systemd unit passes
// `systemd-analyze verify` without a warning, every Kubernetes manifest parses as YAML with the
// objects and settings a relay cluster needs, and the container recipes are Debian-based
// Dockerfiles of known instructions.
#include "processes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace {
using namespace nettest;
namespace fs = std::filesystem;

// Holds the repository's deploy files to checks that need no cluster, image build or installed
// service. The systemd and Kubernetes tests write a temporary file, run an outside tool on it
// through a shell, delete the file and then demand both exit status 0 and empty output. The
// container test runs nothing: it scans each recipe line by line in memory. The tests share no
// state beyond the deploy path, which comes from the source directory fixed at build time, so they
// can run in any order.
const fs::path kDeploy = fs::path(SPLASH_SOURCE_DIR) / "deploy";

// A file that is missing or cannot be opened comes back as an empty string, not an error, so
// callers must assert on the content.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a shell command; returns its exit status and everything it printed.
std::pair<int, std::string> RunShell(const std::string& command) {
    // Standard error is folded into standard output so that warnings count as output too.
    ChildProcess p("/bin/sh", {"-c", command + " 2>&1"});
    std::string out;
    // Reading stops at the first empty string from Line(), and the exit status is collected only
    // after that.
    for (std::string l = p.Line(); !l.empty(); l = p.Line())
        out += l;
    int status = -1;
    p.WaitExit(30000, status);
    // Death by a signal gives -1. So does a status still at its initial -1: its low seven bits are
    // 127, not 0, so WIFEXITED is false.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Deploy, TheSystemdUnitVerifiesWithoutWarnings) {
    // verify wants the program to exist: the copy points at the relay just built.
    std::string unit = ReadAll(kDeploy / "systemd" / "splashbrawl-relay.service");
    ASSERT_FALSE(unit.empty());
    unit = std::regex_replace(unit, std::regex("/usr/local/bin/splashbrawl-relay"), SPLASH_RELAY_EXE);
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("sb-unit-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The copy keeps the .service suffix because systemd takes the unit type from the file name.
    fs::path copy = dir / "splashbrawl-relay.service";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command reads it.
    std::ofstream(copy) << unit;
    auto [status, out] = RunShell("systemd-analyze verify " + copy.string());
    fs::remove_all(dir);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "");
    for (const char* flag :
         {"--cluster", "--advertise", "--cluster-secret-file", "--drain-seconds", "--metrics-port"})
        EXPECT_NE(unit.find(flag), std::string::npos) << flag;
}

// Parses every manifest with PyYAML and checks the cluster's shape; prints one problem a line.
constexpr const char* kManifestCheck = R"PY(
import sys, yaml
docs = []
for path in sys.argv[1:]:
    docs += [(path, d) for d in yaml.safe_load_all(open(path)) if d is not None]
kinds = {}
for path, d in docs:
    for key in ("apiVersion", "kind", "metadata"):
        if key not in d: print(path, "lacks", key)
    kinds.setdefault(d.get("kind"), []).append(d)
relay = [d for d in kinds.get("StatefulSet", []) if d["metadata"]["name"] == "splashbrawl-relay"]
if len(relay) != 1: print("no relay StatefulSet")
else:
    spec = relay[0]["spec"]["template"]["spec"]
    c = spec["containers"][0]
    args = c["args"]
    for flag in ("--cluster", "--advertise", "--metrics-port", "--drain-seconds"):
        if flag not in args: print("relay lacks", flag)
    drain = int(args[args.index("--drain-seconds") + 1])
    if spec.get("terminationGracePeriodSeconds", 30) <= drain: print("grace period not above the drain")
    secret = [e for e in c.get("env", []) if e["name"] == "SPLASHBRAWL_CLUSTER_SECRET"]
    if not secret or "value" in secret[0] or "secretKeyRef" not in secret[0].get("valueFrom", {}):
        print("the cluster secret must come from a Secret")
    udp = [p for p in c["ports"] if p.get("protocol") == "UDP"]
    if not udp: print("relay has no UDP port")
    if "--web-port" in args:
        web = args[args.index("--web-port") + 1]
        if "--advertise-web" not in args or not args[args.index("--advertise-web") + 1].endswith(":" + web):
            print("the web port is not advertised")
        if not [p for p in c["ports"] if p.get("protocol") == "TCP" and str(p["containerPort"]) == web]:
            print("the web port is not a container port")
    probe = c.get("readinessProbe", {}).get("httpGet", {}).get("path")
    if probe != "/healthz": print("relay readiness is not /healthz")
redis = [d for d in kinds.get("Deployment", []) + kinds.get("StatefulSet", []) if "redis" in d["metadata"]["name"]]
if len(redis) != 1 or redis[0]["spec"].get("replicas") != 1: print("want exactly one Redis")
if not any("redis" in d["metadata"]["name"] for d in kinds.get("Service", [])): print("no Redis Service")
)PY";

TEST(Deploy, TheKubernetesManifestsParseAndDescribeRelayNodesAroundOneRedis) {
    std::string files;
    // Only files directly in k8s are taken. Their order does not matter, since the script gathers
    // every document before it checks any.
    for (const auto& e : fs::directory_iterator(kDeploy / "k8s"))
        if (e.path().extension() == ".yaml")
            files += " " + e.path().string();
    ASSERT_FALSE(files.empty());
    fs::path script = fs::temp_directory_path() / ("sb-manifests-" + std::to_string(getpid()) + ".py");
    // The script takes a missing grace period as 30 seconds: a drain of 29 passes, a drain of 30
    // is reported.
    std::ofstream(script) << kManifestCheck;
    // The system's interpreter, which has python3-yaml.
    auto [status, out] = RunShell("/usr/bin/python3 " + script.string() + files);
    fs::remove(script);
    // The script still exits with 0 after printing a problem, so the empty output is the real
    // verdict; the status catches a YAML error or a missing key that raises an exception.
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "");
}

TEST(Deploy, TheContainerRecipesAreDebianBasedDockerfiles) {
    // The lookup is case-sensitive, so a lowercase "from" fails as unknown.
    static const std::set<std::string> known = {
        "FROM",   "RUN",  "CMD",     "LABEL", "EXPOSE",  "ENV",        "ADD",         "COPY", "ENTRYPOINT",
        "VOLUME", "USER", "WORKDIR", "ARG",   "ONBUILD", "STOPSIGNAL", "HEALTHCHECK", "SHELL"};
    for (const char* name : {"Dockerfile", "redis.Dockerfile"}) {
        SCOPED_TRACE(name);
        std::istringstream in(ReadAll(kDeploy / name));
        std::string line;
        bool continued = false;
        std::vector<std::string> froms;
        std::string entrypoint;
        int instructions = 0;
        while (std::getline(in, line)) {
            // After "RUN a \" the next line is an argument, not an instruction, and must not be
            // looked up as one.
            bool next = !line.empty() && line.back() == '\\';
            if (!continued && !line.empty() && line[0] != '#') {
                // Without a space, find gives npos and the whole line is the word; an indented
                // line gives an empty word and fails.
                std::string word = line.substr(0, line.find(' '));
                EXPECT_TRUE(known.count(word)) << line;
                ++instructions;
                if (word == "FROM")
                    froms.push_back(line);
                // A later ENTRYPOINT replaces an earlier one, as in Docker.
                if (word == "ENTRYPOINT")
                    entrypoint = line;
                if (instructions == 1) {
                    EXPECT_EQ(word, "FROM") << "the first instruction must be FROM";
                }
            }
            // Updated only after the check above, which needs the state left by the previous line.
            continued = next;
        }
        EXPECT_FALSE(continued) << "ends inside a continued line";
        ASSERT_FALSE(froms.empty());
        // Every build stage is checked: "FROM debian:bookworm-slim AS build" passes, while "FROM
        // debian:12" fails because the tag must be letters.
        for (const auto& f : froms)
            EXPECT_TRUE(std::regex_search(f, std::regex(R"(^FROM debian:[a-z]+(-slim)?( AS \w+)?$)"))) << f;
        // Requires the exec form on a single line, which runs the program without a shell in
        // between, so stop signals reach it directly. A recipe with no ENTRYPOINT leaves the
        // string empty and fails here.
        EXPECT_TRUE(std::regex_search(entrypoint, std::regex(R"(^ENTRYPOINT \[".*"\]$)"))) << entrypoint;
    }
}

} // namespace
