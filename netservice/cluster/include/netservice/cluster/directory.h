// The cluster's shared directory in Redis: a record per live node (address, load, draining) and
// per room (node, open, visible, players, capacity), each with a time to live that its node keeps
// renewing, so a node that dies drops out by itself. Room names are reserved atomically.
//
// Keys (every name and version is passed as a separate argument, never formatted into a command):
//   sb:node:<id>                       node record, expires after the TTL
//   sb:nodes                           sorted set of node ids, scored by expiry (epoch ms)
//   sb:room:<len(version)>:<version>:<name>   room record (its first line is the owning node)
//   sb:open:<len(version)>:<version>   sorted set of room names of that version, scored by expiry
//
//   sb:epoch                           "<id>:<until ms>": which life of the directory this is, and
//                                      until when new names are held back after it lost records
//
// All calls are synchronous with a short timeout; the relay makes them on a worker thread
// (directory_worker.h), never on its loop. An outage is one log line when it starts (the first
// failed call) and one when it ends (the first answered call). The node then serves its own rooms
// only until Heartbeat() finds Redis again and re-registers everything.
//
// Records may be lost while Redis is away: they expire while it is stopped, or it comes back
// empty. So after an outage new names are held back (Reserve::Settling) for long enough that
// every live node has re-registered its rooms, and no name is granted twice.
#pragma once

#include "netservice/wire/log.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace netservice::detail {

struct NodeRecord {
    std::string id;
    std::string address; // host:port clients connect to
    int clients = 0;
    int rooms = 0;
    bool draining = false;
    std::string webAddress; // host:port of the node's web port for WebSocket clients; empty: none
};

struct RoomRecord {
    std::string node;
    std::string version;
    std::string name;
    bool open = true;
    bool visible = true;
    int players = 0;
    int capacity = 0;
};

class Directory {
public:
    // url: "redis://HOST:PORT" (or "HOST:PORT"). Does not connect yet.
    Directory(const std::string& url, std::string nodeId, int ttlMs, int timeoutMs);
    // Where log lines go (the relay hands them to its loop); nothing is logged without one.
    using LogSink = std::function<void(LogLevel, std::string)>;
    void SetLogSink(LogSink sink) { log_ = std::move(sink); }
    ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    bool Valid() const { return port_ > 0; } // the url parsed
    // Redis answered the last call (a connection alone is not enough: a stopped Redis still
    // accepts connections, it just never answers).
    bool Up() const { return healthy_; }
    const std::string& NodeId() const { return nodeId_; }
    std::uint64_t Errors() const { return errors_; }

    // Renews this node's record and every room record it owns (re-registering what Redis lost),
    // and reads the live nodes. Reconnects first when down and the back-off allows. Returns Up().
    // conflicts receives rooms whose name another node holds now (after a Redis restart).
    bool Heartbeat(const NodeRecord& self, const std::vector<RoomRecord>& rooms,
                   std::vector<std::string>* conflicts = nullptr);
    // Live nodes as of the last heartbeat, this one included.
    const std::vector<NodeRecord>& Nodes() const { return nodes_; }

    // Settling: the directory lost records lately and live nodes may not have re-registered yet.
    enum class Reserve { Reserved, Taken, Settling, Down };
    // Reserves the room's name for room.node for ttlMs (the owner renews it from then on).
    Reserve ReserveRoom(const RoomRecord& room, int ttlMs);
    // Writes a room record of this node (when the name is free or already this node's).
    bool PublishRoom(const RoomRecord& room);
    // Removes this node's record (a clean stop).
    void RemoveNode();
    // Removes a room record of this node.
    void RemoveRoom(const std::string& version, const std::string& name);
    // Open, visible, not full rooms of a version on live, non-draining nodes other than this one,
    // and those nodes' current records. False when down.
    bool FindOpenRooms(const std::string& version, std::vector<RoomRecord>& out,
                       std::vector<NodeRecord>& nodes);
    // The current record of a live node; false when down or the node is not live.
    bool LiveNode(const std::string& id, NodeRecord& out);
    // The record of a room by name; false when down or not found (found tells which).
    bool FindRoom(const std::string& version, const std::string& name, RoomRecord& out, bool& found);

    static std::string RoomKey(const std::string& version, const std::string& name);

private:
    redisReply* Command(const std::vector<std::string>& args);
    // The records of those of the given nodes that are live now; false when down.
    bool ReadNodes(const std::vector<std::string>& ids, std::vector<NodeRecord>& out);
    bool Connect();
    void MarkDown(const std::string& what);
    void MarkUp();
    void Say(LogLevel level, std::string text) const;
    // Arguments of the epoch check shared by the heartbeat and the reservation scripts.
    std::vector<std::string> EpochArgs(std::uint64_t nowMs, bool comingBack) const;
    // Takes in the script's answer {id, until}.
    void NoteEpoch(const redisReply* r);
    std::uint64_t NowMs() const;
    // How long names are held back after records may have been lost: every node's records
    // expire within the TTL, and a node that was away reconnects within the longest back-off.
    int SettleMs() const;

    std::string host_;
    int port_ = 0;
    std::string nodeId_;
    int ttlMs_;
    int timeoutMs_;
    redisContext* ctx_ = nullptr;
    LogSink log_;
    bool healthy_ = false;
    bool everUp_ = false;
    bool saidDown_ = false;
    bool holdOwed_ = false;  // an outage ended (or is on): the directory has not held names back yet
    std::string freshEpoch_; // the id this node gives the directory when it finds none
    std::string epoch_;      // the directory's id as last seen ("" before the first look)
    std::uint64_t retryAtMs_ = 0;
    int backoffMs_ = 0;
    std::uint64_t errors_ = 0;
    std::vector<NodeRecord> nodes_;
};

} // namespace netservice::detail
