// The cluster directory in Redis (see directory.h): records, atomic reservation, renewal scripts,
// the epoch that holds new names back after records may have been lost, and the down / back-again
// bookkeeping that logs each outage once.
#include "netservice/cluster/directory.h"

#include "netservice/cluster/redis_command.h"
#include "netservice/wire/log_internal.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>

namespace netservice::detail {

namespace {
// Writes a room record when its name is free or already held by this node (ARGV[1]), and keeps
// the name in the version's index of rooms for random joins.
constexpr const char* kPublishScript = R"(
local v = redis.call('GET', KEYS[1])
if v and string.sub(v, 1, string.len(ARGV[1]) + 1) ~= ARGV[1] .. '\n' then return 0 end
redis.call('SET', KEYS[1], ARGV[2], 'PX', ARGV[3])
redis.call('ZADD', KEYS[2], ARGV[4], ARGV[5])
return 1
)";

// Deletes a room record only when this node (ARGV[1]) holds it.
constexpr const char* kRemoveScript = R"(
local v = redis.call('GET', KEYS[1])
if v and string.sub(v, 1, string.len(ARGV[1]) + 1) == ARGV[1] .. '\n' then
  redis.call('DEL', KEYS[1])
  redis.call('ZREM', KEYS[2], ARGV[2])
  return 1
end
return 0
)";

// The directory's epoch, read (and written when needed) at the start of a heartbeat or a
// reservation. ek: its key; seen: the id this node saw last ("" before its first look); fresh:
// the id to give a directory that has none; back: this node's first word since an outage.
// Names are held back (until > now) after the directory lost its records (its id changed, or it
// has none though this node saw one) and after an outage, which may have let records expire.
constexpr const char* kEpochLua = R"(
local function epoch(ek, seen, now, settle, fresh, back)
  local v = redis.call('GET', ek)
  local id, untilMs = fresh, 0
  if v then
    id = string.match(v, '^([^:]*):') or fresh
    untilMs = tonumber(string.match(v, ':(%d+)$')) or 0
  end
  local lost = seen ~= '' and id ~= seen
  if lost or back then untilMs = math.max(untilMs, now + settle) end
  if (not v) or lost or back then
    redis.call('SET', ek, id .. ':' .. string.format('%d', untilMs))
  end
  return {id, string.format('%d', untilMs)}
end
)";

// The heartbeat's epoch check. KEYS[1]: the epoch; ARGV[1..5]: seen, now, settle, fresh, back.
constexpr const char* kEpochScript = R"(
return epoch(KEYS[1], ARGV[1], tonumber(ARGV[2]), tonumber(ARGV[3]), ARGV[4], ARGV[5] == '1')
)";

// Reserves a room name unless names are held back. KEYS[1]: the room, KEYS[2]: the epoch;
// ARGV[1..5] as for the epoch, ARGV[6]: the record, ARGV[7]: its time to live.
constexpr const char* kReserveScript = R"(
local now = tonumber(ARGV[2])
local e = epoch(KEYS[2], ARGV[1], now, tonumber(ARGV[3]), ARGV[4], ARGV[5] == '1')
if now < tonumber(e[2]) then return {'settling', e[1], e[2]} end
if redis.call('SET', KEYS[1], ARGV[6], 'NX', 'PX', ARGV[7]) then return {'reserved', e[1], e[2]} end
return {'taken', e[1], e[2]}
)";

// The epoch value reads id:until, for example 0a1b2c3d4e5f6071:5000. The script takes the id from
// before the first colon and the end of the hold from the digits after the last, so an id must not
// contain a colon.
constexpr const char* kEpochKey = "sb:epoch";
constexpr int kMaxBackoffMs = 1000;    // reconnect attempts while Redis is away
constexpr int kMaxOpenRoomsRead = 200; // candidates one random join looks at

// Builds the key of the sorted set that indexes one version's rooms, scored by expiry time.
// Version "1.2" gives sb:open:3:1.2, with the version's byte length in front as in RoomKey.
std::string OpenKey(const std::string& version) {
    return "sb:open:" + std::to_string(version.size()) + ":" + version;
}
std::string NodeKey(const std::string& id) {
    return "sb:node:" + id;
}

// One field per line, with the web address as a fifth line only when there is one. ParseNode tells
// the two shapes apart by the line count, so no field may contain a newline.
std::string NodeValue(const NodeRecord& n) {
    std::ostringstream s;
    s << n.address << '\n' << n.clients << '\n' << n.rooms << '\n' << (n.draining ? 1 : 0);
    if (!n.webAddress.empty())
        s << '\n' << n.webAddress;
    return s.str();
}

// The holder has to stay on the first line and be followed by a newline: the publish and remove
// scripts compare exactly that prefix to decide who owns the record. The newline also stops node
// "a1" from matching a record held by "a12".
std::string RoomValue(const RoomRecord& r) {
    std::ostringstream s;
    s << r.node << '\n'
      << (r.open ? 1 : 0) << '\n'
      << (r.visible ? 1 : 0) << '\n'
      << r.players << '\n'
      << r.capacity;
    return s.str();
}

// An empty string gives no lines at all, so a missing key, which Str turns into an empty string,
// fails the line counts in ParseNode and ParseRoom.
std::vector<std::string> Lines(const std::string& v) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(v);
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// Text that is not a number, or one too large for int, becomes 0 instead of throwing. Trailing
// characters are ignored, so "12x" gives 12.
int ToInt(const std::string& s) {
    try {
        return std::stoi(s);
    } catch (...) {
        return 0;
    }
}

// Returns false and leaves out untouched unless there are four or five lines. The id comes from
// the key, since the value does not hold it.
bool ParseNode(const std::string& id, const std::string& v, NodeRecord& out) {
    auto l = Lines(v);
    if (l.size() != 4 && l.size() != 5)
        return false;
    out = {id, l[0], ToInt(l[1]), ToInt(l[2]), l[3] == "1", l.size() == 5 ? l[4] : std::string()};
    return true;
}

// Version and name come from the key that was looked up; the value holds only the other five
// fields, in the order RoomValue writes them.
bool ParseRoom(const std::string& version, const std::string& name, const std::string& v, RoomRecord& out) {
    auto l = Lines(v);
    if (l.size() != 5)
        return false;
    out = {l[0], version, name, l[1] == "1", l[2] == "1", ToInt(l[3]), ToInt(l[4])};
    return true;
}

struct ReplyDeleter {
    void operator()(redisReply* r) const {
        if (r)
            freeReplyObject(r);
    }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Uses the reply's length, so embedded zero bytes survive. A null pointer or a nil, integer or
// array reply gives an empty string.
std::string Str(const redisReply* r) {
    return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len)
                                                                                 : std::string();
}
} // namespace

Directory::Directory(const std::string& url, std::string nodeId, int ttlMs, int timeoutMs)
    : nodeId_(std::move(nodeId)), ttlMs_(std::max(500, ttlMs)), timeoutMs_(std::max(10, timeoutMs)) {
    std::string rest = url;
    if (rest.rfind("redis://", 0) == 0)
        rest = rest.substr(8);
    auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return;
    host_ = rest.substr(0, colon);
    int port = ToInt(rest.substr(colon + 1));
    if (port > 0 && port < 65536)
        port_ = port;
    std::random_device rd;
    // Two 32-bit values printed as eight hex digits each make 16 characters, plus the terminating
    // zero. Hex digits cannot clash with the colon that separates id and time in the epoch's
    // value.
    char id[17];
    std::snprintf(id, sizeof id, "%08x%08x", rd(), rd());
    freshEpoch_ = id;
}

Directory::~Directory() {
    if (ctx_)
        redisFree(ctx_);
}

// The length in front of the version keeps keys apart when names contain colons: version "a:b"
// with room "c" gives sb:room:3:a:b:c, while version "a" with room "b:c" gives sb:room:1:a:b:c.
std::string Directory::RoomKey(const std::string& version, const std::string& name) {
    return "sb:room:" + std::to_string(version.size()) + ":" + version + ":" + name;
}

// Wall-clock time, because the scores and hold times written from it are compared with the clocks
// of other nodes. A steady clock would mean nothing outside this machine.
std::uint64_t Directory::NowMs() const {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Returns at once when a context exists, without testing it; a dead link shows up in the next
// command, which calls MarkDown. A new connection does not count as healthy until a reply arrives
// and MarkUp runs.
bool Directory::Connect() {
    if (ctx_)
        return true;
    if (!Valid())
        return false;
    std::uint64_t now = NowMs();
    // While the backoff runs, calls fail here without touching the network, so a queue of work
    // does not wait out one connect timeout per item.
    if (now < retryAtMs_)
        return false;
    // Whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 µs.
    timeval tv{timeoutMs_ / 1000, (timeoutMs_ % 1000) * 1000};
    redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, tv);
    if (!c || c->err) {
        if (c)
            redisFree(c);
        // The wait goes 250, 500, 1000 and then stays at 1000 ms until MarkUp sets it back to 0.
        backoffMs_ = std::min(kMaxBackoffMs, backoffMs_ ? backoffMs_ * 2 : 250);
        retryAtMs_ = now + static_cast<std::uint64_t>(backoffMs_);
        ++errors_;
        healthy_ = false;
        holdOwed_ = true;
        if (!saidDown_) {
            saidDown_ = true;
            Say(LogLevel::Warn, "relay: cluster directory at " + host_ + ":" + std::to_string(port_) +
                                    " unreachable; serving this node's rooms only until it is back");
        }
        return false;
    }
    // The timeout given at connect time covers connecting; this one bounds the later reads and
    // writes, so a silent server cannot block the calling thread indefinitely.
    redisSetTimeout(c, tv);
    redisEnableKeepAlive(c);
    ctx_ = c;
    return true;
}

// Runs after each successful exchange, so it logs only on a change of state; saidDown_ and everUp_
// must be read before they are updated. It leaves holdOwed_ alone, because only a reply from the
// epoch script shows that the hold was recorded.
void Directory::MarkUp() {
    healthy_ = true;
    backoffMs_ = 0;
    if (saidDown_)
        Say(LogLevel::Info,
            "relay: cluster directory reachable again; re-registering this node and its rooms");
    else if (!everUp_)
        Say(LogLevel::Info, "relay: joined the cluster directory at " + host_ + ":" + std::to_string(port_) +
                                " as node " + nodeId_);
    saidDown_ = false;
    everUp_ = true;
}

void Directory::Say(LogLevel level, std::string text) const {
    if (log_)
        log_(level, std::move(text));
}

// Names stay held for one full record lifetime plus the longest reconnect wait and one timeout.
// With a lifetime of 3000 ms and a timeout of 200 ms that is 3000 + 1000 + 200 = 4200 ms.
int Directory::SettleMs() const {
    return ttlMs_ + kMaxBackoffMs + timeoutMs_;
}

// The order must match ARGV[1] to ARGV[5] in both epoch scripts: last seen id, now, settle time,
// fresh id, and whether this node is coming back from an outage.
std::vector<std::string> Directory::EpochArgs(std::uint64_t nowMs, bool comingBack) const {
    return {epoch_, std::to_string(nowMs), std::to_string(SettleMs()), freshEpoch_, comingBack ? "1" : "0"};
}

// Takes the id from the second-to-last element, which fits both reply shapes: {id, until} from a
// heartbeat and {status, id, until} from a reservation. Any other reply keeps the old id and
// leaves the hold owed, so the next epoch call asks for it again.
void Directory::NoteEpoch(const redisReply* r) {
    if (!r || r->type != REDIS_REPLY_ARRAY || r->elements < 2)
        return;
    epoch_ = Str(r->element[r->elements - 2]);
    holdOwed_ = false;
}

// Drops the connection so that Connect opens a new one, since a hiredis context cannot be reused
// after an error. The reason is passed as a string of its own because freeing the context also
// frees its error text. Until MarkUp runs, further failures are counted but not logged.
void Directory::MarkDown(const std::string& what) {
    ++errors_;
    if (ctx_) {
        redisFree(ctx_);
        ctx_ = nullptr;
    }
    healthy_ = false;
    holdOwed_ = true;
    backoffMs_ = std::min(kMaxBackoffMs, backoffMs_ ? backoffMs_ * 2 : 250);
    retryAtMs_ = NowMs() + static_cast<std::uint64_t>(backoffMs_);
    if (!saidDown_) {
        saidDown_ = true;
        Say(LogLevel::Warn, "relay: cluster directory unreachable (" + what +
                                "); serving this node's rooms only until it is back");
    }
}

// Returns null when the directory cannot be reached or the backoff is still running. The caller
// owns any other reply, which may be an error reply, so callers must check its type before using
// it.
redisReply* Directory::Command(const std::vector<std::string>& args) {
    if (!Connect())
        return nullptr;
    redisReply* r = RedisCommand(ctx_, args);
    if (!r) {
        MarkDown(ctx_->errstr[0] ? std::string(ctx_->errstr) : std::string("no reply"));
        return nullptr;
    }
    // An error reply also counts as up: the server did answer, even though it refused the command.
    MarkUp();
    if (r->type == REDIS_REPLY_ERROR) {
        ++errors_;
        Say(LogLevel::Warn, "relay: cluster directory refused " + args[0] + ": " + Str(r));
    }
    return r;
}

// Renews this node and its rooms in one pipeline, then reads the records of the live nodes in a
// second round trip. Room names that another node holds are added to conflicts, which may be null.
// False means the directory failed; nodes_ then keeps the list of the last successful heartbeat,
// though some of the writes may already have taken effect.
bool Directory::Heartbeat(const NodeRecord& self, const std::vector<RoomRecord>& rooms,
                          std::vector<std::string>* conflicts) {
    // Has to come first: the pipeline below writes to ctx_ directly instead of going through
    // Command, and a failed attempt here sets holdOwed_ for the epoch call.
    if (!Connect())
        return false;
    std::uint64_t now = NowMs();
    std::string ttl = std::to_string(ttlMs_);
    // The score matches the moment the record itself expires. A node that stops renewing therefore
    // falls out of the index by score, as sorted set members have no expiry of their own.
    std::string expiry = std::to_string(now + static_cast<std::uint64_t>(ttlMs_));
    std::vector<std::vector<std::string>> cmds;
    std::vector<std::string> epoch{"EVAL", std::string(kEpochLua) + kEpochScript, "1", kEpochKey};
    for (auto& a : EpochArgs(now, holdOwed_))
        epoch.push_back(std::move(a));
    // The replies are read by position: epoch at 0, this node's three commands at 1 to 3, the
    // rooms from 4 on, and the node list last. Adding or moving a command means adjusting the
    // indexes below.
    cmds.push_back(std::move(epoch));
    cmds.push_back({"SET", NodeKey(nodeId_), NodeValue(self), "PX", ttl});
    cmds.push_back({"ZADD", "sb:nodes", expiry, nodeId_});
    cmds.push_back({"ZREMRANGEBYSCORE", "sb:nodes", "-inf", std::to_string(now)});
    std::vector<std::string> versions;
    for (const auto& r : rooms) {
        cmds.push_back({"EVAL", kPublishScript, "2", RoomKey(r.version, r.name), OpenKey(r.version), nodeId_,
                        RoomValue(r), ttl, expiry, r.name});
        // Each version is listed once, so its index is trimmed once however many of its rooms this
        // node holds.
        if (std::find(versions.begin(), versions.end(), r.version) == versions.end())
            versions.push_back(r.version);
    }
    for (const auto& v : versions)
        cmds.push_back({"ZREMRANGEBYSCORE", OpenKey(v), "-inf", std::to_string(now)});
    // Comes after this node's own ZADD, so the list includes this node as well.
    cmds.push_back({"ZRANGEBYSCORE", "sb:nodes", std::to_string(now), "+inf"});

    // One pipelined round trip for all of it.
    for (const auto& c : cmds) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lens;
        for (const auto& a : c) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        redisAppendCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data());
    }
    std::vector<Reply> replies;
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        void* r = nullptr;
        // Redis answers in the order the commands were sent, which ties reply i to cmds[i]. Every
        // reply must be consumed, or the next command on this connection would read a leftover
        // one.
        if (redisGetReply(ctx_, &r) != REDIS_OK || !r) {
            MarkDown(ctx_->errstr[0] ? std::string(ctx_->errstr) : std::string("no reply"));
            return false;
        }
        replies.emplace_back(static_cast<redisReply*>(r));
    }
    MarkUp();
    NoteEpoch(replies.front().get());
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        // The first four replies belong to the epoch and this node, so rooms[0] is answered by
        // replies[4]. An integer 0 is the publish script's answer when another node holds the
        // name.
        const redisReply* r = replies[4 + i].get();
        if (r->type == REDIS_REPLY_INTEGER && r->integer == 0 && conflicts)
            conflicts->push_back(rooms[i].name);
        else if (r->type == REDIS_REPLY_ERROR)
            ++errors_;
    }
    const redisReply* ids = replies.back().get();
    std::vector<std::string> names;
    if (ids->type == REDIS_REPLY_ARRAY)
        for (std::size_t i = 0; i < ids->elements; ++i)
            names.push_back(Str(ids->element[i]));
    std::vector<NodeRecord> nodes;
    if (!ReadNodes(names, nodes))
        return false;
    nodes_ = std::move(nodes);
    return true;
}

// Fetches the records of the given ids with one MGET. An id whose record has expired or does not
// parse is left out, so out can be shorter than ids. False means only that no reply came.
bool Directory::ReadNodes(const std::vector<std::string>& ids, std::vector<NodeRecord>& out) {
    out.clear();
    // MGET without a key is an error in Redis, so an empty list is answered here.
    if (ids.empty())
        return true;
    std::vector<std::string> get{"MGET"};
    for (const auto& id : ids)
        get.push_back(NodeKey(id));
    Reply vals(Command(get));
    if (!vals)
        return false;
    if (vals->type == REDIS_REPLY_ARRAY)
        for (std::size_t i = 0; i < vals->elements && i < ids.size(); ++i) {
            NodeRecord n;
            if (ParseNode(ids[i], Str(vals->element[i]), n))
                out.push_back(std::move(n));
        }
    return true;
}

// False covers both a node without a record and a directory that cannot be reached. A draining
// node still counts as live; callers can tell from the record.
bool Directory::LiveNode(const std::string& id, NodeRecord& out) {
    std::vector<NodeRecord> found;
    if (!ReadNodes({id}, found) || found.empty())
        return false;
    out = std::move(found.front());
    return true;
}

// Claims a name for a short time, at least 100 ms, before the room is published. SET with NX lets
// just one of several racing nodes win, and a name this node already holds is also answered Taken.
// The room stays out of the open-room index until PublishRoom or a heartbeat adds it.
Directory::Reserve Directory::ReserveRoom(const RoomRecord& room, int ttlMs) {
    std::vector<std::string> args{"EVAL", std::string(kEpochLua) + kReserveScript, "2",
                                  RoomKey(room.version, room.name), kEpochKey};
    for (auto& a : EpochArgs(NowMs(), holdOwed_))
        args.push_back(std::move(a));
    args.push_back(RoomValue(room));
    args.push_back(std::to_string(std::max(100, ttlMs)));
    Reply r(Command(args));
    if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 3)
        return Reserve::Down;
    // The reservation script runs the epoch check too, so a reservation can deliver the hold owed
    // after an outage without waiting for a heartbeat.
    NoteEpoch(r.get());
    std::string status = Str(r->element[0]);
    if (status == "reserved")
        return Reserve::Reserved;
    return status == "taken" ? Reserve::Taken : Reserve::Settling;
}

// True only when the record was written. False may mean that another node holds the name, that the
// script failed or that the directory is away. room.node must be this node's id, as the next
// publish compares the stored first line with nodeId_.
bool Directory::PublishRoom(const RoomRecord& room) {
    std::uint64_t now = NowMs();
    Reply r(Command({"EVAL", kPublishScript, "2", RoomKey(room.version, room.name), OpenKey(room.version),
                     nodeId_, RoomValue(room), std::to_string(ttlMs_),
                     std::to_string(now + static_cast<std::uint64_t>(ttlMs_)), room.name}));
    return r && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
}

// Deleting the record hides this node from readers at once; removing the index entry spares them
// looking up an id with no record until its score runs out.
void Directory::RemoveNode() {
    Reply a(Command({"DEL", NodeKey(nodeId_)}));
    Reply b(Command({"ZREM", "sb:nodes", nodeId_}));
}

// The script checks the holder, so a late removal cannot delete a room that another node has since
// taken over.
void Directory::RemoveRoom(const std::string& version, const std::string& name) {
    Reply r(Command({"EVAL", kRemoveScript, "2", RoomKey(version, name), OpenKey(version), nodeId_, name}));
}

// Finds rooms on other nodes that a random join could enter, in three round trips: names from the
// index, their records, then the holders' records. True with an empty out means nothing suitable
// was found; false means the directory did not answer.
bool Directory::FindOpenRooms(const std::string& version, std::vector<RoomRecord>& out,
                              std::vector<NodeRecord>& nodes) {
    out.clear();
    nodes.clear();
    // Starting at the current time skips entries that have run out but are not trimmed yet. The
    // limit keeps the 200 entries with the lowest scores, the ones closest to expiry.
    Reply names(Command({"ZRANGEBYSCORE", OpenKey(version), std::to_string(NowMs()), "+inf", "LIMIT", "0",
                         std::to_string(kMaxOpenRoomsRead)}));
    if (!names)
        return false;
    if (names->type != REDIS_REPLY_ARRAY || names->elements == 0)
        return true;
    std::vector<std::string> get{"MGET"};
    std::vector<std::string> list;
    for (std::size_t i = 0; i < names->elements; ++i) {
        list.push_back(Str(names->element[i]));
        get.push_back(RoomKey(version, list.back()));
    }
    Reply vals(Command(get));
    if (!vals)
        return false;
    if (vals->type != REDIS_REPLY_ARRAY)
        return true;
    std::vector<RoomRecord> candidates;
    std::vector<std::string> holders;
    for (std::size_t i = 0; i < vals->elements && i < list.size(); ++i) {
        RoomRecord r;
        // A name can outlive its record in the index; its value then comes back nil and fails to
        // parse. The player counts are as of the last publish, so the chosen room may have filled
        // up since.
        if (ParseRoom(version, list[i], Str(vals->element[i]), r) && r.node != nodeId_ && r.open &&
            r.visible && r.players < r.capacity) {
            if (std::find(holders.begin(), holders.end(), r.node) == holders.end())
                holders.push_back(r.node);
            candidates.push_back(std::move(r));
        }
    }
    // The holders' own records as they are now, not as of this node's last heartbeat: a node
    // that registered (or came back) since then is live already, one that died is gone.
    std::vector<NodeRecord> live;
    if (!ReadNodes(holders, live))
        return false;
    // Draining nodes go before the match below, which drops their rooms as well and keeps them out
    // of nodes.
    std::erase_if(live, [](const NodeRecord& n) { return n.draining; });
    for (auto& r : candidates)
        if (std::any_of(live.begin(), live.end(), [&](const NodeRecord& n) { return n.id == r.node; }))
            out.push_back(std::move(r));
    nodes = std::move(live);
    return true;
}

// The return value says whether the directory answered, and found whether the name has a readable
// record. Callers must check both, as an outage also leaves found false. The holder's liveness is
// not checked here.
bool Directory::FindRoom(const std::string& version, const std::string& name, RoomRecord& out, bool& found) {
    found = false;
    Reply r(Command({"GET", RoomKey(version, name)}));
    if (!r)
        return false;
    found = r->type == REDIS_REPLY_STRING && ParseRoom(version, name, Str(r.get()), out);
    return true;
}

} // namespace netservice::detail
