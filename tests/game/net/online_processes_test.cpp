// End to end with separate game processes: three headless `splashbrawl --online-matches 1` copies
// started together against one relay on loopback meet in one room and one arena, each sees the
// five fighters (three players and the master's two bots), and all three name the same winner,
// which only its owner counts as its own.
#include "netservice/relay/server.h"

#include "content/register.h"
#include "game/tools/host_pool.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

/// A game process whose standard output is collected until it ends.
struct GameProcess {
    pid_t pid = -1;
    FILE* out = nullptr;
    explicit GameProcess(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            static std::string exe = SPLASHBRAWL_EXE;
            std::vector<char*> argv{exe.data()};
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        out = fdopen(fds[0], "r");
    }
    /// Reads everything up to the end of the process; returns its exit status.
    std::string ReadAll(int& status) {
        std::string text;
        char buf[512];
        while (out && std::fgets(buf, sizeof buf, out))
            text += buf;
        waitpid(pid, &status, 0);
        pid = -1;
        return text;
    }
    ~GameProcess() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out)
            std::fclose(out);
    }
};

/// The fields of the "online <i> key=value ..." line.
std::map<std::string, std::string> OnlineLine(const std::string& output) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("online 0 ", 0) != 0)
            continue;
        std::istringstream words(line.substr(9));
        std::string word;
        while (words >> word)
            if (auto eq = word.find('='); eq != std::string::npos)
                fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return fields;
}

TEST(OnlineProcesses, ThreeCopiesStartedTogetherLandInOneRoomAndOneArenaWithFiveFighters) {
    netservice::ServerSettings settings;
    settings.port = 0;
    settings.hostSecret = "online-processes-host-secret";
    game::HostPoolSettings hostSettings;
    hostSettings.hostSecret = settings.hostSecret;
    game::HostPool hosts(hostSettings, content::RegisterAll);
    netservice::RelayServer relay(settings);
    relay.SetHostProvider(&hosts);
    ASSERT_TRUE(relay.Start());
    hosts.SetRelayPort(relay.Port());
    hosts.Start();
    relay.RunOnThread();
    const std::string address = "127.0.0.1:" + std::to_string(relay.Port());
    std::vector<std::unique_ptr<GameProcess>> games;
    for (const char* nick : {"Ann", "Bob", "Cat"})
        games.push_back(std::make_unique<GameProcess>(
            std::vector<std::string>{"--headless", "--online-matches", "1", "--relay", address, "--nick",
                                     nick, "--seed", "3", "--online-time-limit", "45"}));
    std::vector<std::map<std::string, std::string>> lines;
    for (auto& g : games) {
        int status = -1;
        const std::string output = g->ReadAll(status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        lines.push_back(OnlineLine(output));
        ASSERT_FALSE(lines.back().empty()) << output;
        EXPECT_NE(output.find("online-summary matches=1 "), std::string::npos) << output;
    }
    // Every game that saw the match decided (a loser's game may leave before that, "-") names the
    // same winner; a player's win is its own game's only.
    const auto unquoted = [](std::string s) {
        std::erase(s, '"');
        return s;
    };
    std::string winner = "-";
    for (const auto& l : lines)
        if (const std::string w = unquoted(l.at("winner")); w != "-") {
            EXPECT_TRUE(winner == "-" || winner == w) << winner << " and " << w;
            winner = w;
        }
    const char* nicks[] = {"Ann", "Bob", "Cat"};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].at("mine") == "1", winner == nicks[i] && unquoted(lines[i].at("winner")) == winner)
            << "game " << i;
    for (const auto& l : lines) {
        EXPECT_EQ(l.at("room"), lines[0].at("room"));
        EXPECT_EQ(l.at("arena"), lines[0].at("arena"));
        EXPECT_NE(l.at("arena"), "-1");
        EXPECT_EQ(l.at("players"), "3");
        EXPECT_EQ(l.at("fighters"), "5");
        EXPECT_EQ(l.at("too_late"), "0");
    }
    relay.Stop();
    hosts.Stop();
}

} // namespace
