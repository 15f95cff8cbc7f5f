// Relay load benchmark on loopback: R rooms of 5 clients, each client streaming 20 states per
// second and sending one remote call per second, first through a bare ENet forwarder (no
// protocol, no checks: the baseline), then through the relay, in the same run. Reports delivered
// messages per second, end-to-end latency (and what the relay adds over the forwarder), server
// CPU and memory per room. Each server runs in a child process so its CPU and memory are its own.
// Then the same loads again with the clients on WebSockets to the relay's web port, against the
// relay with ENet clients, in interleaved pairs: what the WebSocket door costs in throughput, in
// latency and in the memory of an idle room (medians over the pairs).
#include "measure.h"
#include "netservice/enet/hosts.h"
#include "netservice/relay/server.h"
#include "netservice/web/ws_client_socket.h"
#include "netservice/wire/protocol.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using namespace netservice;
using bench::Clock;

// Load shape shared by every run in this program. main keeps two copies that differ in rooms
// alone, so the full and light loads stream at the same rates with the same client threads.
struct Options {
    int rooms = 1000;
    int perRoom = 5;
    // Client threads of the benchmark process. The servers do not read this value.
    int threads = 4;
    // ENet hosts, and so UDP sockets, that each client thread spreads its clients over. WebSocket
    // runs create none.
    int hostsPerThread = 5;
    double seconds = 6; // measured window per server kind
    double warmup = 1;
    double streamRate = 20;
    double rpcRate = 1;
};

// Set by the SIGTERM handler and read by both server loops. The handler is installed after the
// fork, in the child, so the benchmark process itself keeps the default reaction to the signal.
std::atomic<bool> g_stop{false};
void OnTerm(int) {
    g_stop = true;
}

// Applied to the client hosts, each of which carries the traffic of many bots over one socket: 250
// of them with the default options. The sizes are 64 KiB, 1 MiB and 4 MiB.
void BigBuffers(ENetHost* h) {
    HostLimits lim;
    lim.maxPacketBytes = 1 << 16;
    lim.maxWaitingDataBytes = 1 << 20;
    lim.socketBufferBytes = 4 << 20;
    ApplyHostLimits(h, lim);
}

// ---------------------------------------------------------------------------------------------
// Servers (child processes)
// ---------------------------------------------------------------------------------------------

int HostCount(const Options& o) {
    // Rounds up to one host per 2000 clients: 5000 clients give (5000 + 1999) / 2000 = 3 hosts,
    // 500 give 1. That keeps the average well under the 4095 peers each host is opened with.
    return (o.rooms * o.perRoom + 1999) / 2000;
}

// The baseline: the first packet of a peer names its room (4 bytes); every later packet is
// forwarded, unchanged and unchecked, to the other peers of that room.
void RunBareForwarder(const Options& o, int portPipe) {
    HostLimits lim;
    lim.maxPeersPerAddress = 8192;
    lim.maxPacketBytes = 8192;
    lim.socketBufferBytes = ServerSettings{}.socketBufferBytes; // as the relay's
    std::uint16_t port = 0;
    auto hosts = OpenListenHosts("127.0.0.1", 0, static_cast<std::size_t>(HostCount(o)), 4095, lim, port);
    // Sized once and not resized afterwards: each peer's data pointer refers to an element of this
    // outer vector, and a reallocation would leave those pointers dangling.
    std::vector<std::vector<ENetPeer*>> rooms(static_cast<std::size_t>(o.rooms));
    // StartServer blocks on this pipe. If the child returns without writing, its end closes on
    // exit, the parent's read gets nothing and the port stays 0, which RunOnce reports as a failed
    // start.
    if (write(portPipe, &port, sizeof port) != sizeof port)
        return;
    std::vector<pollfd> fds;
    for (ENetHost* h : hosts)
        fds.push_back({h->socket, POLLIN, 0});
    // The 2 ms poll bounds how long an idle loop takes to notice g_stop. The poll results are not
    // inspected: every host is serviced on every pass, because ENet also needs the calls for
    // acknowledgements and resends.
    while (!g_stop) {
        ::poll(fds.data(), fds.size(), 2);
        for (ENetHost* h : hosts) {
            // At most eight service rounds per host and pass, so one busy host cannot keep the
            // others waiting. The loop ends earlier once a host has no event or reports an error.
            for (int round = 0; round < 8; ++round) {
                ENetEvent ev;
                if (enet_host_service(h, &ev, 0) <= 0)
                    break;
                // enet_host_service yields the first event and enet_host_check_events the ones
                // already queued, without going back to the socket. A continue in this loop still
                // evaluates the condition, so it moves on to the next event.
                do {
                    if (ev.type != ENET_EVENT_TYPE_RECEIVE)
                        continue;
                    ENetPacket* p = ev.packet;
                    // A null data pointer marks a peer that has not named a room yet. If the
                    // number is out of range the pointer stays null, and the peer's next packet is
                    // taken as the room number again.
                    if (!ev.peer->data) {
                        std::uint32_t room = 0;
                        if (p->dataLength == 4)
                            std::memcpy(&room, p->data, 4);
                        if (room < rooms.size()) {
                            rooms[room].push_back(ev.peer);
                            ev.peer->data = &rooms[room];
                        }
                    } else {
                        // One packet object is queued to all the other peers of the room without
                        // copying the payload. Each successful enet_peer_send adds a reference.
                        for (ENetPeer* other : *static_cast<std::vector<ENetPeer*>*>(ev.peer->data))
                            if (other != ev.peer)
                                enet_peer_send(other, ev.channelID, p);
                    }
                    // With no reference left nobody took the packet, as with a room announcement
                    // or a sender alone in its room, and it has to be freed here. Otherwise ENet
                    // frees it after the last send.
                    if (p->referenceCount == 0)
                        enet_packet_destroy(p);
                } while (enet_host_check_events(h, &ev) > 0);
            }
        }
        // Peers of a room can sit on different hosts, so servicing one host may queue packets on
        // another that already had its turn. The flush sends them now and not on the next pass.
        for (ENetHost* h : hosts)
            enet_host_flush(h);
    }
}

// Runs the relay in the child with its admission limits raised above the load, since thousands of
// clients connecting at once from one address would otherwise run into them. Port 0 for both doors
// lets the system choose, so the real ports go back through the pipe.
void RunRelay(const Options& o, int portPipe) {
    ServerSettings s;
    s.port = 0;
    s.maxClients = o.rooms * o.perRoom + 100;
    s.maxPeersPerAddress = 8192; // every benchmark client comes from 127.0.0.1
    s.maxConnectsPerSecond = 100000;
    s.maxConnectsPerAddressPerSecond = 100000;
    s.maxRooms = o.rooms + 10;
    // Longer than the 20 s RunOnce allows for setup, so a slow start shows up there as clients
    // that did not get ready.
    s.handshakeTimeoutMs = 30000;
    s.webPort = 0;
    RelayServer server(s);
    if (!server.Start())
        return;
    // The order is a contract with StartServer, which reads the ENet port first and the web port
    // second. The forwarder writes just the first.
    std::uint16_t ports[2] = {server.Port(), server.WebPort()};
    if (write(portPipe, ports, sizeof ports) != sizeof ports)
        return;
    while (!g_stop)
        server.Poll(2);
}

// A default Child, with port 0, stands for a server that could not be started.
struct Child {
    pid_t pid = -1;
    std::uint16_t port = 0;
    std::uint16_t webPort = 0; // the relay's
};

// Forks a server and waits until it has sent its ports. RunOnce calls it before creating client
// threads, and joins those of the run before, so the fork happens while no client thread exists.
Child StartServer(const Options& o, bool relay) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The heap the child inherits is given back first, so what the server allocates shows in
        // its resident memory instead of reusing the benchmark's freed pages.
        malloc_trim(0);
        std::signal(SIGTERM, OnTerm);
        EnsureEnet();
        if (relay)
            RunRelay(o, fds[1]);
        else
            RunBareForwarder(o, fds[1]);
        // _exit skips the exit handlers and stdio flush inherited from the benchmark, so the child
        // cannot print buffered output a second time.
        _exit(0);
    }
    // The parent must drop its write end before reading: while it stayed open, a child that died
    // early would not produce end of file and the read would block forever.
    close(fds[1]);
    Child c;
    c.pid = pid;
    std::uint16_t ports[2] = {};
    // The forwarder sends 2 bytes and the relay 4. Asking for the exact size lets a short read
    // count as failure, which leaves both ports at 0.
    std::size_t want = relay ? sizeof ports : sizeof ports[0];
    if (read(fds[0], ports, want) == static_cast<ssize_t>(want)) {
        c.port = ports[0];
        c.webPort = ports[1];
    }
    close(fds[0]);
    return c;
}

// Resident memory as Linux reports it in /proc, in KiB. Returns 0 if the process is gone or has no
// such line.
long RssKiB(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (f >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            f >> kib;
            return kib;
        }
        // Drops the rest of a line that is not wanted, so that the next word read is again a key
        // at the start of a line.
        f.ignore(1 << 12, '\n');
    }
    return 0;
}

// User plus system time the process has used so far, over all its threads. RunOnce takes the
// difference of two readings. With 100 ticks per second, 250 user and 50 system ticks give 3.0 s.
double CpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The process name is in parentheses and may itself contain spaces or parentheses, so fields
    // are counted from the last closing one. Adding 2 skips it and the space behind it.
    auto close = all.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::vector<std::string> fields;
    std::string cur;
    for (char ch : all.substr(close + 2)) {
        if (ch == ' ') {
            fields.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // fields[0] is field 3 (state); utime and stime are fields 14 and 15.
    if (fields.size() < 13)
        return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// ---------------------------------------------------------------------------------------------
// Clients
// ---------------------------------------------------------------------------------------------

std::int64_t NowNs(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
}

// What one run's threads share. The plain fields are written before the threads start and only
// read afterwards; everything that changes during the run is atomic.
struct Shared {
    Options opt;
    bool relay = false;
    bool web = false; // the clients use WebSockets to the relay's web port
    std::uint16_t port = 0;
    std::uint16_t webPort = 0;
    // Zero point of all time stamps in the run. Sender and receiver live in the same process and
    // use the same clock, so a one-way latency is a plain subtraction.
    Clock::time_point t0;
    // One flag per room, set by the bot that created it. The bots of a room are usually on
    // different threads, so this is how the others learn that they may join.
    std::unique_ptr<std::atomic<bool>[]> roomReady;
    std::atomic<int> ready{0};
    std::atomic<bool> streaming{false};
    std::atomic<bool> done{false};
    // At INT64_MAX the start keeps everything out until the window opens, and the end lets
    // everything in until it closes.
    std::atomic<std::int64_t> windowStart{INT64_MAX}, windowEnd{INT64_MAX};
};

// One simulated client, used by the thread that owns it. Its address is stored in the ENet peer,
// so it must not move while connected.
struct Bot {
    ENetPeer* peer = nullptr;
    std::unique_ptr<web::WsClientSocket> ws; // instead of the peer
    int room = 0;
    int index = 0; // in the room; 0 creates it
    // There is also a stage 10, between 1 and 2, for a bot waiting until its room exists.
    int stage = 0; // 0 connecting, 1 hello sent, 2 join sent, 3 ready
    PlayerId player = kNoPlayer;
    ViewId view = kNoView;
    std::int64_t nextStream = 0, nextRpc = 0;
};

// Written by one client thread without locking and read by RunOnce after that thread has been
// joined.
struct ThreadResult {
    std::vector<std::uint32_t> latencyUs; // messages sent and received inside the window
    std::uint64_t delivered = 0;
    std::uint64_t sent = 0;
};

// Encodes into the caller's buffer, which is reused from message to message; enet_packet_create
// copies the bytes, so the next call may overwrite them. On a WebSocket, channel and reliable have
// no effect.
void Send(Bot& b, const Message& m, std::uint8_t channel, bool reliable, std::vector<std::uint8_t>& buf) {
    buf.clear();
    Encode(m, buf);
    if (b.ws) {
        b.ws->Send(buf);
        return;
    }
    ENetPacket* p = enet_packet_create(buf.data(), buf.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // A failed send leaves the packet with the caller, so it has to be freed here.
    if (enet_peer_send(b.peer, channel, p) != 0)
        enet_packet_destroy(p);
}

// Runs this thread's share of the bots: connects them, takes each through its stages, then sends
// on schedule and records what arrives until done is set. One loop does it all without blocking on
// any single client.
void ClientThread(Shared& sh, int thread, ThreadResult& out) {
    const Options& o = sh.opt;
    int total = o.rooms * o.perRoom;
    std::vector<int> mine; // global client indices of this thread
    // Clients are dealt out in turn: with 4 threads, the five clients of room 0 go to threads 0,
    // 1, 2, 3 and 0.
    for (int i = thread; i < total; i += o.threads)
        mine.push_back(i);
    std::vector<ENetHost*> hosts;
    // Rounded up so that i / perHost stays a valid host index: 1250 bots on 5 hosts make 250 each,
    // and bot 1249 lands on host 4.
    std::size_t perHost = (mine.size() + o.hostsPerThread - 1) / o.hostsPerThread;
    for (int h = 0; h < (sh.web ? 0 : o.hostsPerThread); ++h) {
        ENetHost* host = enet_host_create(nullptr, std::max<std::size_t>(perHost, 1), kChannelCount, 0, 0);
        BigBuffers(host);
        hosts.push_back(host);
    }
    ENetAddress addr{};
    enet_address_set_host_ip(&addr, "127.0.0.1");
    addr.port = sh.port;
    // Created at full size because the peers get pointers to the elements; growing the vector
    // later would invalidate them.
    std::vector<Bot> bots(mine.size());
    // WebSocket clients are waited on in one epoll set, so that the clients' side of the load costs
    // about what ENet's does and the server is what is measured.
    int ep = sh.web ? epoll_create1(EPOLL_CLOEXEC) : -1;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        bots[i].room = mine[i] / o.perRoom;
        bots[i].index = mine[i] % o.perRoom;
        if (sh.web) {
            bots[i].ws = std::make_unique<web::WsClientSocket>();
            bots[i].ws->Open("127.0.0.1", sh.webPort);
            epoll_event ev{};
            // Writability is watched as well while the connection is being made, since that is how
            // the end of a non-blocking connect is reported.
            ev.events = EPOLLIN | EPOLLOUT;
            ev.data.u64 = i;
            epoll_ctl(ep, EPOLL_CTL_ADD, bots[i].ws->Fd(), &ev);
            continue;
        }
        bots[i].peer = enet_host_connect(hosts[i / perHost], &addr, kChannelCount, kProtocolVersion);
        bots[i].peer->data = &bots[i];
    }
    Decoder decoder(WireLimits{256, 4096, 64, 1024, 64, 1024, 16384});
    Message m;
    std::vector<std::uint8_t> buf;
    std::uint8_t payload[40] = {};
    // Avoids growing the vector inside the measured loop. The default full load offers 420,000
    // messages/s, about 630,000 per thread over 6 s, which fits in these 1,048,576 entries.
    out.latencyUs.reserve(1 << 20);

    auto ready = [&](Bot& b) {
        b.stage = 3;
        ++sh.ready;
    };
    // Handles one message from either transport. Welcome and Joined move the bot through its
    // stages; Stream and the two call types carry the sender's time stamp, which feeds the
    // measurement at the end.
    auto onReceive = [&](Bot& b, std::span<const std::uint8_t> bytes) {
        if (decoder.Decode(bytes, m) != DecodeStatus::Ok)
            return;
        // Stays negative for messages without a usable time stamp, which keeps them out of the
        // counts.
        std::int64_t sentNs = -1;
        if (auto* s = std::get_if<msg::Stream>(&m)) {
            if (s->payload.size() >= 8)
                std::memcpy(&sentNs, s->payload.data(), 8);
        } else if (auto* r = std::get_if<msg::RpcEvent>(&m)) {
            if (!r->args.empty())
                sentNs = static_cast<std::int64_t>(r->args[0].Or<double>(-1));
        } else if (auto* r2 = std::get_if<msg::Rpc>(&m)) { // the bare forwarder relays the request itself
            if (!r2->args.empty())
                sentNs = static_cast<std::int64_t>(r2->args[0].Or<double>(-1));
        } else if (std::holds_alternative<msg::Welcome>(m) && b.stage == 1) {
            if (b.index == 0) {
                RoomOptions ro;
                ro.capacity = o.perRoom;
                Send(b, msg::CreateRoom{"r" + std::to_string(b.room), ro}, kChannelReliable, true, buf);
                b.stage = 2;
            } else {
                b.stage = 10; // waits for the room
            }
        } else if (auto* j = std::get_if<msg::Joined>(&m)) {
            // The view id is derived from the player number the relay assigned, so the bots of a
            // room get different ids without asking. The object is instantiated before the bot
            // turns ready, and so before its first stream for that view.
            b.player = j->localPlayer;
            b.view = b.player * kViewIdBlock + 1;
            Send(b, msg::Instantiate{"Player", {}, {}, 0, {b.view}, OwnershipOption::Fixed, false, {}},
                 kChannelReliable, true, buf);
            if (b.index == 0)
                sh.roomReady[b.room] = true;
            ready(b);
        }
        if (sentNs >= 0) {
            std::int64_t now = NowNs(sh.t0);
            // Membership goes by send time, not arrival: a message sent just before the window
            // closes still counts when it lands after it, and one sent during warm-up does not.
            if (sentNs >= sh.windowStart && sentNs < sh.windowEnd) {
                ++out.delivered;
                out.latencyUs.push_back(
                    static_cast<std::uint32_t>(std::max<std::int64_t>(0, now - sentNs) / 1000));
            }
        }
    };

    // Intervals in nanoseconds: 20 states per second give 50,000,000, one call per second gives
    // 1,000,000,000.
    std::int64_t streamEvery = static_cast<std::int64_t>(1e9 / o.streamRate);
    std::int64_t rpcEvery = static_cast<std::int64_t>(1e9 / o.rpcRate);
    while (!sh.done) {
        bool busy = false;
        for (ENetHost* h : hosts) {
            ENetEvent ev;
            while (enet_host_service(h, &ev, 0) > 0) {
                busy = true;
                auto* b = static_cast<Bot*>(ev.peer->data);
                if (ev.type == ENET_EVENT_TYPE_CONNECT && b->stage == 0) {
                    if (sh.relay) {
                        Send(*b, msg::Hello{"bench"}, kChannelReliable, true, buf);
                        b->stage = 1;
                    } else {
                        // The forwarder takes a peer's first packet as its room number, so this
                        // must arrive before any stream. The bot counts as ready at once, but
                        // streaming starts at least a second later, after RunOnce's settling
                        // pause.
                        std::uint32_t room = static_cast<std::uint32_t>(b->room);
                        ENetPacket* p = enet_packet_create(&room, 4, ENET_PACKET_FLAG_RELIABLE);
                        enet_peer_send(b->peer, kChannelReliable, p);
                        ready(*b);
                    }
                } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    onReceive(*b, {ev.packet->data, ev.packet->dataLength});
                    enet_packet_destroy(ev.packet);
                }
            }
        }
        if (sh.web) {
            // Only the sockets with something to read (or to finish) are serviced.
            epoll_event ready[512];
            // Does not wait, and takes up to 512 sockets per pass. The set is level-triggered, so
            // a socket left over is still reported on a later pass.
            int n = epoll_wait(ep, ready, 512, 0);
            std::vector<std::uint8_t> bytes;
            for (int k = 0; k < n; ++k) {
                Bot& b = bots[ready[k].data.u64];
                b.ws->Poll();
                if (b.stage == 0 && b.ws->GetState() == web::WsClientSocket::State::Open) {
                    Send(b, msg::Hello{"bench"}, kChannelReliable, true, buf);
                    b.stage = 1;
                    // Once open, the socket is watched for reading alone. An idle socket is nearly
                    // always writable, so keeping EPOLLOUT would report every bot on every pass.
                    epoll_event ev{};
                    ev.events = EPOLLIN;
                    ev.data.u64 = ready[k].data.u64;
                    epoll_ctl(ep, EPOLL_CTL_MOD, b.ws->Fd(), &ev);
                }
                // Read until empty: messages already taken out of the kernel do not make epoll
                // report the socket again, and would sit there until more data came.
                while (b.ws->Receive(bytes)) {
                    busy = true;
                    onReceive(b, bytes);
                }
            }
        }
        // Read once per pass and used as the time stamp of everything sent in it, so latency
        // includes the time this thread takes to get to each bot and flush.
        std::int64_t now = NowNs(sh.t0);
        for (Bot& b : bots) {
            if (b.stage == 10 && sh.roomReady[b.room]) {
                Send(b, msg::JoinRoom{"r" + std::to_string(b.room)}, kChannelReliable, true, buf);
                b.stage = 2;
            }
            if (b.stage != 3 || !sh.streaming)
                continue;
            // 0 means not scheduled yet, so this happens on the bot's first pass after streaming
            // is switched on.
            if (b.nextStream == 0) { // spread the clients over the send interval
                b.nextStream =
                    now + (static_cast<std::int64_t>(b.room * 7919 + b.index * 104729) % streamEvery);
                // The LL factors keep the products in 64 bits: room 999 alone gives
                // 15,470,377,137, too much for an int. Room 1, index 2 gives 80,391,549, so its
                // first call is due about 80 ms from now.
                b.nextRpc =
                    now + (static_cast<std::int64_t>(b.room * 15485863LL + b.index * 32452843LL) % rpcEvery);
            }
            if (now >= b.nextStream) {
                // Advances from the due time and not from now, which keeps the average rate when a
                // pass runs late. A bot that is several intervals behind sends one state per pass
                // until it has caught up.
                b.nextStream += streamEvery;
                // The first 8 bytes carry the time stamp that onReceive copies back out; the other
                // 32 stay zero.
                std::memcpy(payload, &now, 8);
                Send(b, msg::Stream{b.view, static_cast<double>(now) * 1e-9, payload}, kChannelStream, false,
                     buf);
                ++out.sent;
                busy = true;
            }
            if (now >= b.nextRpc) {
                b.nextRpc += rpcEvery;
                // The time stamp travels as the first argument, as a double. Whole nanoseconds are
                // exact in one up to 2^53, about 104 days, far beyond a run.
                Send(b,
                     msg::Rpc{b.view,
                              "TakeDamage",
                              RpcTarget::All,
                              false,
                              {Value(static_cast<double>(now)), Value(Vec3{1, 0, 0}), Value(1.0f)}},
                     kChannelReliable, true, buf);
                ++out.sent;
            }
        }
        // Sends what this pass queued before the possible sleep below, which would otherwise be
        // added to the measured latency.
        for (ENetHost* h : hosts)
            enet_host_flush(h);
        if (!busy)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Explains a failed setup by showing at which stage this thread's bots are stuck. The total is
    // over all threads, so each of them prints its line.
    if (sh.ready < o.rooms * o.perRoom) {
        int stages[16] = {};
        for (const Bot& b : bots)
            ++stages[std::min(b.stage, 15)];
        std::fprintf(
            stderr,
            "relay_bench: thread %d stages: connecting %d, hello %d, joining %d, ready %d, waiting %d\n",
            thread, stages[0], stages[1], stages[2], stages[3], stages[10]);
    }
    for (ENetHost* h : hosts)
        enet_host_destroy(h);
    if (ep >= 0)
        close(ep);
}

// Outcome of one run. If ok is false, throughput, latency and CPU stay 0 and must not be compared.
struct Result {
    bool ok = false;
    double deliveredPerSecond = 0;
    double offeredPerSecond = 0;
    double p50Ms = 0, p99Ms = 0;
    double cpuCoreShare = 0; // server CPU seconds per second
    double idleRoomKiB = 0;
    double setupSeconds = 0;
};

// One complete measurement with a fresh server process: start it, connect all clients, measure
// idle memory, stream through warm-up and window, then stop everything and combine the threads'
// results.
Result RunOnce(const Options& o, bool relay, bool web = false) {
    Result res;
    Child child = StartServer(o, relay);
    if (child.port == 0 || (web && child.webPort == 0)) {
        std::fprintf(stderr, "relay_bench: the %s server did not start\n", relay ? "relay" : "forwarder");
        return res;
    }
    // Lets the server finish starting, so that its own start-up memory falls into the first
    // reading and is not charged to the rooms.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    long rssStart = RssKiB(child.pid);
    Shared sh;
    sh.opt = o;
    sh.relay = relay;
    sh.web = web;
    sh.port = child.port;
    sh.webPort = child.webPort;
    // Set before the threads are created, because they read it without synchronization.
    sh.t0 = Clock::now();
    sh.roomReady = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(o.rooms));
    // Sized up front, as each thread holds a reference to its element.
    std::vector<ThreadResult> results(static_cast<std::size_t>(o.threads));
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t)
        threads.emplace_back(ClientThread, std::ref(sh), t, std::ref(results[static_cast<std::size_t>(t)]));

    int total = o.rooms * o.perRoom;
    auto setupEnd = Clock::now() + std::chrono::seconds(20);
    while (sh.ready < total && Clock::now() < setupEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Read after a loop that checks every 20 ms, so it is that coarse.
    res.setupSeconds = bench::SecondsSince(sh.t0);
    if (sh.ready < total) {
        std::fprintf(stderr, "relay_bench: only %d of %d clients got ready\n", sh.ready.load(), total);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000)); // settle: every room idle
        long rssIdle = RssKiB(child.pid);
        // Growth since before the first client, so a room's share includes the connections of its
        // five clients: 30,000 KiB over 1000 rooms is 30 KiB per room.
        res.idleRoomKiB = static_cast<double>(rssIdle - rssStart) / o.rooms;

        sh.streaming = true;
        std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
        // The window opens before the first CPU reading and closes after the second, so the CPU
        // time belongs to load inside it.
        sh.windowStart = NowNs(sh.t0);
        double cpu0 = CpuSeconds(child.pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
        double cpu1 = CpuSeconds(child.pid);
        sh.windowEnd = NowNs(sh.t0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // let the window's last messages land
        // 1.0 means one core fully busy; a server with several threads can go above it.
        res.cpuCoreShare = (cpu1 - cpu0) / o.seconds;
        res.ok = true;
    }
    // The clients stop before the server does, so none of them sees it disappear. Joining also
    // makes the per-thread results readable without locks.
    sh.done = true;
    for (auto& t : threads)
        t.join();
    kill(child.pid, SIGTERM);
    // Reaps the child and waits for its end, so the next run does not share the machine with this
    // server.
    waitpid(child.pid, nullptr, 0);

    std::vector<std::uint32_t> lat;
    std::uint64_t delivered = 0;
    for (auto& r : results) {
        delivered += r.delivered;
        lat.insert(lat.end(), r.latencyUs.begin(), r.latencyUs.end());
    }
    // Uses the recorded bounds, since a sleep can last longer than requested.
    double window = static_cast<double>(sh.windowEnd - sh.windowStart) * 1e-9;
    if (res.ok && window > 0 && !lat.empty()) {
        res.deliveredPerSecond = static_cast<double>(delivered) / window;
        res.p50Ms = bench::Percentile(lat, 0.50) / 1000.0;
        // Gives up lat, so this has to be its last use. The samples are in microseconds, hence the
        // division by 1000.
        res.p99Ms = bench::Percentile(std::move(lat), 0.99) / 1000.0;
    }
    // Deliveries expected if nothing is lost: each message goes to the other members of its room.
    // 1000 rooms of 5 give 5000 * 4 * (20 + 1) = 420,000 per second.
    res.offeredPerSecond = total * (o.perRoom - 1) * (o.streamRate + o.rpcRate);
    return res;
}

// Takes a copy, so sorting does not disturb the caller's order. {3, 1, 2} gives 2, {1, 2, 3, 4}
// gives 2.5, and an empty list 0.
double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// CPU per message is the core share spread over the delivery rate: half a core at 100,000
// messages/s is 5 us. A run without deliveries prints 0 instead of dividing by zero.
void Print(const char* name, const Result& r, const Options& o) {
    std::printf(
        "  %-9s delivered %7.0f msg/s of %7.0f offered  latency p50 %8.3f ms  p99 %8.3f ms  "
        "server CPU %5.1f%% of a core, %.2f us per delivered message  idle %.1f KiB/room  setup %.1f s\n",
        name, r.deliveredPerSecond, r.offeredPerSecond, r.p50Ms, r.p99Ms, r.cpuCoreShare * 100,
        r.deliveredPerSecond > 0 ? r.cpuCoreShare * 1e6 / r.deliveredPerSecond : 0.0, r.idleRoomKiB,
        r.setupSeconds);
    (void)o;
}

} // namespace

int main(int argc, char** argv) {
    Options full;
    int latencyRooms = 100;
    int wsRepeats = 3; // pairs of ENet and WebSocket runs
    // Flags come in pairs with their values. An unknown flag is skipped together with its value,
    // and a last flag without one is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i];
        double v = std::atof(argv[i + 1]);
        if (k == "--rooms")
            full.rooms = static_cast<int>(v);
        else if (k == "--latency-rooms")
            latencyRooms = static_cast<int>(v);
        else if (k == "--seconds")
            full.seconds = v;
        else if (k == "--threads")
            full.threads = static_cast<int>(v);
        else if (k == "--warmup")
            full.warmup = v;
        else if (k == "--ws-repeats")
            wsRepeats = std::max(1, static_cast<int>(v));
    }
    EnsureEnet();
    // A WebSocket client is a descriptor here and another one in the relay.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Raises the soft limit to the hard one. Forked servers inherit it, so this has to come before
    // the first RunOnce.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    // Copied after the flags are parsed, so the light load follows them in everything but the room
    // count.
    Options light = full;
    light.rooms = latencyRooms;
    std::printf("relay_bench: rooms of %d clients, each streaming %.0f states/s and sending %.0f call/s; "
                "%d client threads; %.0f s measured per server\n",
                full.perRoom, full.streamRate, full.rpcRate, full.threads, full.seconds);

    // The full load: throughput against the forwarder, memory of idle rooms.
    std::printf("%d rooms (%d clients):\n", full.rooms, full.rooms * full.perRoom);
    std::fflush(stdout);
    Result bareFull = RunOnce(full, false);
    Print("forwarder", bareFull, full);
    std::fflush(stdout);
    Result relayFull = RunOnce(full, true);
    Print("relay", relayFull, full);
    // Latency is compared at a load the forwarder carries without queueing (a saturated server's
    // latency is its queue length, not its own cost), in the order forwarder, relay, relay,
    // forwarder, so that drift in the machine's load cancels out.
    std::printf("%d rooms (%d clients), for latency and CPU per room below saturation:\n", light.rooms,
                light.rooms * light.perRoom);
    std::fflush(stdout);
    Result bareLight, relayLight;
    bool lightOk = true;
    for (bool relayRun : {false, true, true, false}) {
        Result r = RunOnce(light, relayRun);
        Print(relayRun ? "relay" : "forwarder", r, light);
        std::fflush(stdout);
        // Collects failures over all the light and WebSocket runs; a single one makes the program
        // end with an error.
        lightOk = lightOk && r.ok;
        Result& sum = relayRun ? relayLight : bareLight;
        sum.ok = r.ok;
        // Each kind runs twice in this loop, so adding halves gives the mean: 4 ms and 6 ms make 5
        // ms.
        sum.p50Ms += r.p50Ms / 2;
        sum.p99Ms += r.p99Ms / 2;
        sum.cpuCoreShare += r.cpuCoreShare / 2;
    }
    // The same loads with the clients on WebSockets, against the relay with ENet clients, in pairs
    // whose order alternates (ENet first, then WebSocket first, ...), so that drift in the
    // machine's load falls on both alike; each figure is the median over the pairs. The full load
    // gives throughput and the idle memory of 1,000 rooms, the light one latency and that of 100.
    std::vector<double> wsThroughput, wsIdleFull, wsP99, wsIdleLight;
    double webIdleFull = 0, enetIdleFull = 0, webIdleLight = 0, enetIdleLight = 0;
    for (int pair = 0; pair < wsRepeats; ++pair) {
        for (const Options* o : {&full, &light}) {
            std::printf("%d rooms (%d clients), ENet against WebSockets, pair %d:\n", o->rooms,
                        o->rooms * o->perRoom, pair + 1);
            std::fflush(stdout);
            Result enet, web;
            for (bool webRun :
                 pair % 2 == 0 ? std::vector<bool>{false, true} : std::vector<bool>{true, false}) {
                Result r = RunOnce(*o, true, webRun);
                Print(webRun ? "websocket" : "relay", r, *o);
                std::fflush(stdout);
                lightOk = lightOk && r.ok;
                (webRun ? web : enet) = r;
            }
            // The address tells which of the two loads this was.
            if (o == &full) {
                wsThroughput.push_back(bench::Ratio(web.deliveredPerSecond, enet.deliveredPerSecond));
                wsIdleFull.push_back(bench::Ratio(web.idleRoomKiB, enet.idleRoomKiB));
                webIdleFull += web.idleRoomKiB / wsRepeats;
                enetIdleFull += enet.idleRoomKiB / wsRepeats;
            } else {
                // A difference in milliseconds and not a ratio; it is negative if the WebSocket
                // run was the faster one.
                wsP99.push_back(web.p99Ms - enet.p99Ms);
                wsIdleLight.push_back(bench::Ratio(web.idleRoomKiB, enet.idleRoomKiB));
                webIdleLight += web.idleRoomKiB / wsRepeats;
                enetIdleLight += enet.idleRoomKiB / wsRepeats;
            }
        }
    }
    std::printf(
        "idle memory per room, mean of the pairs: WebSocket %.1f KiB against ENet %.1f KiB at %d rooms, "
        "%.1f against %.1f at %d\n",
        webIdleFull, enetIdleFull, full.rooms, webIdleLight, enetIdleLight, light.rooms);
    // After any failed run no figures are printed at all, so an incomplete measurement cannot be
    // taken for a result.
    if (!bareFull.ok || !relayFull.ok || !lightOk || bareFull.deliveredPerSecond <= 0)
        return 1;
    // At 420,000 offered messages/s the note appears below 399,000.
    if (bareFull.deliveredPerSecond < 0.95 * bareFull.offeredPerSecond)
        std::printf("note: at %d rooms one server thread is saturated (the forwarder carries %.0f%% of the "
                    "offered load); the throughput ratio compares saturated servers\n",
                    full.rooms, 100 * bareFull.deliveredPerSecond / bareFull.offeredPerSecond);
    bench::Figure("relay_throughput_ratio",
                  bench::Ratio(relayFull.deliveredPerSecond, bareFull.deliveredPerSecond), "x", 3);
    bench::Figure("relay_delivered_per_s", relayFull.deliveredPerSecond, "msg/s", 0);
    // The added latency comes from the light runs, while throughput and idle memory above and
    // below come from the full load.
    bench::Figure("relay_p50_added_ms", relayLight.p50Ms - bareLight.p50Ms, "ms", 3);
    bench::Figure("relay_p99_added_ms", relayLight.p99Ms - bareLight.p99Ms, "ms", 3);
    bench::Figure("relay_idle_room_kib", relayFull.idleRoomKiB, "KiB", 1);
    // Percent of a core per room: 0.2 of a core for 100 rooms is 0.2.
    bench::Figure("relay_cpu_per_room", relayLight.cpuCoreShare * 100 / light.rooms, "%core", 3);
    bench::Figure("relay_ws_throughput_ratio", Median(wsThroughput), "x", 3);
    bench::Figure("relay_ws_p99_added_ms", Median(wsP99), "ms", 3);
    bench::Figure("relay_ws_idle_room_ratio", Median(wsIdleFull), "x", 2);
    bench::Figure("relay_ws_idle_room_ratio_light", Median(wsIdleLight), "x", 2);
    return 0;
}
