// Encoding and checked decoding of the relay's wire messages (see protocol.h for the layout).
#include "netservice/protocol.h"

#include "codec.h"

#include <cmath>
#include <type_traits>

namespace netservice {

// ---------------------------------------------------------------------------------------------
// Message types
// ---------------------------------------------------------------------------------------------

namespace {
// The primary template has no definition, so a struct in the Message variant without an NS_TAG
// line below stops TypeOf from compiling instead of going out under a wrong type byte.
template <class T> struct TypeTag;
#define NS_TAG(S, T)                                                                                         \
    template <> struct TypeTag<msg::S> { static constexpr MsgType value = MsgType::T; };
NS_TAG(Hello, Hello)
NS_TAG(JoinRandom, JoinRandom)
NS_TAG(CreateRoom, CreateRoom)
NS_TAG(JoinRoom, JoinRoom)
NS_TAG(LeaveRoom, LeaveRoom)
NS_TAG(LoadLevel, LoadLevel)
NS_TAG(Instantiate, Instantiate)
NS_TAG(Destroy, Destroy)
NS_TAG(Rpc, Rpc)
NS_TAG(Stream, Stream)
NS_TAG(RequestOwnership, RequestOwnership)
NS_TAG(TransferOwnership, TransferOwnership)
NS_TAG(SetProperty, SetProperty)
NS_TAG(Ping, Ping)
NS_TAG(RejoinRoom, RejoinRoom)
NS_TAG(Welcome, Welcome)
NS_TAG(JoinFailed, JoinFailed)
NS_TAG(Joined, Joined)
NS_TAG(Left, Left)
NS_TAG(PlayerEntered, PlayerEntered)
NS_TAG(PlayerLeft, PlayerLeft)
NS_TAG(MasterChanged, MasterChanged)
NS_TAG(LevelLoaded, LevelLoaded)
NS_TAG(Created, Created)
NS_TAG(Destroyed, Destroyed)
NS_TAG(RpcEvent, RpcEvent)
NS_TAG(OwnershipRequest, OwnershipRequest)
NS_TAG(OwnershipTransferred, OwnershipTransferred)
NS_TAG(PropertyChanged, PropertyChanged)
NS_TAG(Pong, Pong)
#undef NS_TAG
} // namespace

// The variant's current alternative decides the type. decay_t strips the const reference the
// visitor receives, because the tags are specialized on the plain structs.
MsgType TypeOf(const Message& m) {
    return std::visit([](const auto& v) { return TypeTag<std::decay_t<decltype(v)>>::value; }, m);
}

// The type byte is split at 64: 63 counts as client to server, 64 does not. This looks only at the
// number, so a value with no message behind it gets an answer too.
bool IsClientToServer(MsgType t) {
    return static_cast<std::uint8_t>(t) < 64;
}

const char* ToString(DecodeStatus s) {
    switch (s) {
    case DecodeStatus::Ok:
        return "ok";
    case DecodeStatus::TooShort:
        return "too short";
    case DecodeStatus::BadMagic:
        return "bad magic";
    case DecodeStatus::BadVersion:
        return "protocol version mismatch";
    case DecodeStatus::UnknownType:
        return "unknown message type";
    case DecodeStatus::Malformed:
        return "malformed";
    case DecodeStatus::LimitExceeded:
        return "limit exceeded";
    case DecodeStatus::OutOfRange:
        return "value out of range";
    }
    // Reached only by a value outside the enumerators above, for example one cast from an integer.
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Encoding
// ---------------------------------------------------------------------------------------------

namespace {
using detail::Writer;

// Writes six elements straight into the caller's array, with no array header of its own. The
// caller's count must include them: CreateRoom's 7 is the name plus these six.
void Opts(Writer& w, const RoomOptions& o) {
    w.Int(o.capacity);
    w.Bool(o.open);
    w.Bool(o.visible);
    w.Int(o.emptyRoomTtlMs);
    w.Int(o.playerTtlMs);
    w.Bool(o.publishUserId);
}
// Writes a nested array, so however many ids it holds, it counts as one element of the message
// around it. An empty list still writes its header.
void Ids(Writer& w, const std::vector<std::int32_t>& ids) {
    w.Array(static_cast<std::uint32_t>(ids.size()));
    for (auto id : ids)
        w.Int(id);
}
// Unlike Opts, a player is an array of its own, so it adds one element to the list or message that
// holds it. PlayerIn reads the same three fields back.
void PlayerOut(Writer& w, const Player& p) {
    w.Array(3);
    w.Int(p.id);
    w.Str(p.userId);
    w.Bool(p.inactive);
}

// Each overload writes an array header and then exactly that many elements. The count and the
// order must match the Body overload for the same struct, since fields carry no names on the wire:
// adding one means changing the count here, the Expect there, and both sequences. The comma
// operator evaluates left to right, so the one-line forms keep their order.
struct EncodeBody {
    Writer& w;
    void operator()(const msg::Hello& m) { w.Array(1), w.Str(m.gameVersion); }
    void operator()(const msg::JoinRandom&) { w.Array(0); }
    void operator()(const msg::CreateRoom& m) { w.Array(7), w.Str(m.name), Opts(w, m.options); }
    void operator()(const msg::JoinRoom& m) { w.Array(1), w.Str(m.name); }
    void operator()(const msg::LeaveRoom&) { w.Array(0); }
    void operator()(const msg::LoadLevel& m) { w.Array(1), w.Str(m.name); }
    void operator()(const msg::Instantiate& m) {
        w.Array(8);
        w.Str(m.templateName);
        w.V3(m.position);
        w.Q(m.rotation);
        w.Int(m.group);
        Ids(w, m.viewIds);
        w.Int(static_cast<int>(m.ownership));
        w.Bool(m.roomObject);
        w.Vals(m.data);
    }
    void operator()(const msg::Destroy& m) { w.Array(1), w.Int(m.viewId); }
    void operator()(const msg::Rpc& m) {
        w.Array(5);
        w.Int(m.viewId);
        w.Str(m.name);
        w.Int(static_cast<int>(m.target));
        w.Bool(m.buffered);
        w.Vals(m.args);
    }
    // The payload goes out as one binary element, so its content is opaque here and Body can hand
    // it on without parsing it.
    void operator()(const msg::Stream& m) {
        w.Array(3), w.Int(m.viewId), w.F64(m.sendTime), w.Bin(m.payload);
    }
    void operator()(const msg::RequestOwnership& m) { w.Array(1), w.Int(m.viewId); }
    void operator()(const msg::TransferOwnership& m) { w.Array(2), w.Int(m.viewId), w.Int(m.newOwner); }
    void operator()(const msg::SetProperty& m) { w.Array(2), w.Str(m.key), w.Str(m.value); }
    void operator()(const msg::Ping& m) { w.Array(1), w.F64(m.clientTime); }
    void operator()(const msg::RejoinRoom& m) { w.Array(2), w.Str(m.name), w.Str(m.token); }
    void operator()(const msg::Welcome& m) { w.Array(2), w.Str(m.userId), w.F64(m.serverTime); }
    void operator()(const msg::JoinFailed& m) {
        w.Array(2), w.Int(static_cast<int>(m.kind)), w.Int(static_cast<int>(m.error));
    }
    // The 11 elements are the room name, local player, master, six options, the player list as one
    // nested array, and the rejoin token.
    void operator()(const msg::Joined& m) {
        w.Array(11);
        w.Str(m.roomName);
        w.Int(m.localPlayer);
        w.Int(m.master);
        Opts(w, m.options);
        w.Array(static_cast<std::uint32_t>(m.players.size()));
        for (const auto& p : m.players)
            PlayerOut(w, p);
        w.Str(m.rejoinToken);
    }
    void operator()(const msg::Left&) { w.Array(0); }
    void operator()(const msg::PlayerEntered& m) { w.Array(1), PlayerOut(w, m.player); }
    void operator()(const msg::PlayerLeft& m) { w.Array(2), w.Int(m.player), w.Bool(m.inactive); }
    void operator()(const msg::MasterChanged& m) { w.Array(1), w.Int(m.master); }
    void operator()(const msg::LevelLoaded& m) { w.Array(1), w.Str(m.name); }
    // viewIds and owners are written as two separate lists of equal length; the decoder refuses
    // the message when their sizes differ.
    void operator()(const msg::Created& m) {
        const ObjectInfo& o = m.object;
        w.Array(9);
        w.Str(o.templateName);
        w.V3(o.position);
        w.Q(o.rotation);
        w.Int(o.group);
        Ids(w, o.viewIds);
        Ids(w, o.owners);
        w.Int(static_cast<int>(o.ownership));
        w.Int(o.creator);
        w.Vals(o.data);
    }
    void operator()(const msg::Destroyed& m) { w.Array(1), w.Int(m.viewId); }
    void operator()(const msg::RpcEvent& m) {
        w.Array(4), w.Int(m.viewId), w.Str(m.name), w.Int(m.sender), w.Vals(m.args);
    }
    void operator()(const msg::OwnershipRequest& m) { w.Array(2), w.Int(m.viewId), w.Int(m.requester); }
    void operator()(const msg::OwnershipTransferred& m) {
        w.Array(3), w.Int(m.viewId), w.Int(m.newOwner), w.Int(m.oldOwner);
    }
    void operator()(const msg::PropertyChanged& m) {
        w.Array(3), w.Str(m.key), w.Str(m.value), w.Int(m.sender);
    }
    void operator()(const msg::Pong& m) { w.Array(2), w.F64(m.clientTime), w.F64(m.serverTime); }
};
} // namespace

// Appends to out without clearing it, so a reused buffer must be emptied by the caller. Two
// messages encoded into one buffer do not decode, because Decode refuses bytes left after the
// first body.
void Encode(const Message& m, std::vector<std::uint8_t>& out) {
    // These four bytes are what PeekType checks by index: magic at 0 and 1, version at 2, type at
    // 3. The body starts at kHeaderSize, so that constant has to agree with what is pushed here.
    out.push_back(kMagic0);
    out.push_back(kMagic1);
    out.push_back(kProtocolVersion);
    out.push_back(static_cast<std::uint8_t>(TypeOf(m)));
    Writer w(out);
    std::visit(EncodeBody{w}, m);
}

// ---------------------------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------------------------

namespace {
using msgpack::type::object_type;

// Evaluates the expression once and returns from the enclosing function on the first status that
// is not Ok. The do/while makes it a single statement, which lets it stand as the body of a for
// loop without braces.
#define NS_TRY(expr)                                                                                         \
    do {                                                                                                     \
        DecodeStatus s_ = (expr);                                                                            \
        if (s_ != DecodeStatus::Ok)                                                                          \
            return s_;                                                                                       \
    } while (0)

// Reads the fields of one message array in order.
class Fields {
public:
    // Anything but an array leaves ok_ false, so Expect fails even for a count of 0: a message
    // without fields must still carry an empty array. The reader keeps pointers into the unpacked
    // object and copies nothing, so it must not outlive it.
    Fields(const msgpack::object& o, const WireLimits& lim) : lim_(lim) {
        if (o.type == object_type::ARRAY) {
            ptr_ = o.via.array.ptr;
            n_ = o.via.array.size;
            ok_ = true;
        }
    }
    // Has to pass before the first Next, which does no checks of its own. The match is exact: a
    // missing field and an extra one are both malformed.
    DecodeStatus Expect(std::uint32_t n) const {
        return ok_ && n_ == n ? DecodeStatus::Ok : DecodeStatus::Malformed;
    }
    // Moves on by one element with no bounds check. Callers either check the count with Expect
    // first or loop over exactly the array's size.
    const msgpack::object& Next() { return ptr_[i_++]; }
    const WireLimits& lim() const { return lim_; }

    // msgpack keeps non-negative integers in u64 and negative ones in i64, so the two are read
    // apart. Both bounds are inclusive, and hi must not be negative because it is compared as
    // unsigned.
    DecodeStatus I64(std::int64_t lo, std::int64_t hi, std::int64_t& out) {
        const msgpack::object& o = Next();
        if (o.type == object_type::POSITIVE_INTEGER) {
            // Compared before the cast, because a huge unsigned value would wrap:
            // 18446744073709551615 would become -1 and pass a range that allows negative numbers.
            if (o.via.u64 > static_cast<std::uint64_t>(hi))
                return DecodeStatus::OutOfRange;
            out = static_cast<std::int64_t>(o.via.u64);
        } else if (o.type == object_type::NEGATIVE_INTEGER) {
            out = o.via.i64;
        } else {
            return DecodeStatus::Malformed;
        }
        // Catches what the first test cannot: with a range of 0 to 255, 256 has already been
        // refused above, while -1 is refused here.
        return out < lo || out > hi ? DecodeStatus::OutOfRange : DecodeStatus::Ok;
    }
    // Narrows only after the range check, so T must be able to hold everything from lo to hi. On
    // failure out keeps its old value.
    template <class T> DecodeStatus Int(T& out, std::int64_t lo = INT32_MIN, std::int64_t hi = INT32_MAX) {
        std::int64_t v = 0;
        NS_TRY(I64(lo, hi, v));
        out = static_cast<T>(v);
        return DecodeStatus::Ok;
    }
    // Accepts every integer from 0 to last, so last must be the highest enumerator and the values
    // must have no gaps. An enumerator added after it is refused until the callers pass the new
    // one.
    template <class E> DecodeStatus Enum(E& out, E last) {
        return Int(out, 0, static_cast<std::int64_t>(last));
    }
    // Only a msgpack boolean will do; the integers 0 and 1 are malformed.
    DecodeStatus Bool(bool& out) {
        const msgpack::object& o = Next();
        if (o.type != object_type::BOOLEAN)
            return DecodeStatus::Malformed;
        out = o.via.boolean;
        return DecodeStatus::Ok;
    }
    // msgpack widens a 32-bit float to double while unpacking, so via.f64 is the right member for
    // both types. An integer is malformed even where its value would fit.
    DecodeStatus F64(double& out) {
        const msgpack::object& o = Next();
        if (o.type != object_type::FLOAT64 && o.type != object_type::FLOAT32)
            return DecodeStatus::Malformed;
        out = o.via.f64;
        return DecodeStatus::Ok;
    }
    // The limit counts bytes, not characters, and a string of exactly maxBytes passes. It is
    // checked before the copy, so an oversized string costs no allocation here.
    DecodeStatus Str(std::string& out, std::size_t maxBytes) {
        const msgpack::object& o = Next();
        if (o.type != object_type::STR)
            return DecodeStatus::Malformed;
        if (o.via.str.size > maxBytes)
            return DecodeStatus::LimitExceeded;
        out.assign(o.via.str.ptr, o.via.str.size);
        return DecodeStatus::Ok;
    }
    DecodeStatus Name(std::string& out) { return Str(out, lim_.maxNameBytes); }
    // out becomes a view of the unpacked bytes, not a copy. A Stream's payload must therefore be
    // used or copied before the next Decode on the same Decoder, which clears the zone.
    DecodeStatus Bin(std::span<const std::uint8_t>& out) {
        const msgpack::object& o = Next();
        if (o.type != object_type::BIN)
            return DecodeStatus::Malformed;
        if (o.via.bin.size > lim_.maxPayloadBytes)
            return DecodeStatus::LimitExceeded;
        out = {reinterpret_cast<const std::uint8_t*>(o.via.bin.ptr), o.via.bin.size};
        return DecodeStatus::Ok;
    }
    // Reads through the general value decoder and then asks for the one type wanted. Get gives
    // null when the value holds something else, so a valid number or string in this place is
    // malformed.
    DecodeStatus V3(Vec3& out) {
        Value v;
        NS_TRY(detail::ReadValue(Next(), lim_, false, v));
        const Vec3* p = v.Get<Vec3>();
        if (!p)
            return DecodeStatus::Malformed;
        out = *p;
        return DecodeStatus::Ok;
    }
    DecodeStatus Q(Quat& out) {
        Value v;
        NS_TRY(detail::ReadValue(Next(), lim_, false, v));
        const Quat* p = v.Get<Quat>();
        if (!p)
            return DecodeStatus::Malformed;
        out = *p;
        return DecodeStatus::Ok;
    }
    // The count is checked before the resize, so the sender cannot choose how much is allocated.
    // If an element fails, out keeps its full size with only the earlier entries filled.
    DecodeStatus Vals(Values& out) {
        const msgpack::object& o = Next();
        if (o.type != object_type::ARRAY)
            return DecodeStatus::Malformed;
        if (o.via.array.size > lim_.maxValues)
            return DecodeStatus::LimitExceeded;
        out.resize(o.via.array.size);
        for (std::uint32_t i = 0; i < o.via.array.size; ++i)
            NS_TRY(detail::ReadValue(o.via.array.ptr[i], lim_, true, out[i]));
        return DecodeStatus::Ok;
    }
    // A list of int32 ids of at most maxItems entries (at least one when nonEmpty).
    DecodeStatus Ids(std::vector<std::int32_t>& out, std::size_t maxItems, bool nonEmpty) {
        const msgpack::object& o = Next();
        if (o.type != object_type::ARRAY)
            return DecodeStatus::Malformed;
        if (o.via.array.size > maxItems)
            return DecodeStatus::LimitExceeded;
        if (nonEmpty && o.via.array.size == 0)
            return DecodeStatus::Malformed;
        out.resize(o.via.array.size);
        // No Expect is needed: o is known to be an array, and out has exactly as many entries as
        // it has elements.
        Fields inner(o, lim_);
        for (auto& id : out)
            NS_TRY(inner.Int(id));
        return DecodeStatus::Ok;
    }
    // Reads six elements from the current position of the message's own array, in the order the
    // encoder's Opts writes them. The message's Expect must already have counted them.
    DecodeStatus Opts(RoomOptions& o) {
        NS_TRY(Int(o.capacity));
        NS_TRY(Bool(o.open));
        NS_TRY(Bool(o.visible));
        NS_TRY(Int(o.emptyRoomTtlMs));
        NS_TRY(Int(o.playerTtlMs));
        return Bool(o.publishUserId);
    }
    // Takes one element of the surrounding array and reads it with a reader of its own, so the
    // outer position moves by one whatever the entry holds.
    DecodeStatus PlayerIn(Player& p) {
        Fields f(Next(), lim_);
        NS_TRY(f.Expect(3));
        NS_TRY(f.Int(p.id));
        NS_TRY(f.Name(p.userId));
        return f.Bool(p.inactive);
    }

private:
    // Held by reference: the limits must outlive the reader. Decode passes the Decoder's own copy.
    const WireLimits& lim_;
    const msgpack::object* ptr_ = nullptr;
    std::uint32_t n_ = 0;
    std::uint32_t i_ = 0;
    bool ok_ = false;
};

// The Body overloads mirror EncodeBody: each checks the element count first, then reads the fields
// in the order they were written, and returns the last field's status directly. The first failure
// ends the message, leaving earlier fields filled in.
DecodeStatus Body(Fields& f, msg::Hello& m) {
    NS_TRY(f.Expect(1));
    return f.Name(m.gameVersion);
}
DecodeStatus Body(Fields& f, msg::JoinRandom&) {
    return f.Expect(0);
}
DecodeStatus Body(Fields& f, msg::CreateRoom& m) {
    NS_TRY(f.Expect(7));
    NS_TRY(f.Name(m.name));
    return f.Opts(m.options);
}
DecodeStatus Body(Fields& f, msg::JoinRoom& m) {
    NS_TRY(f.Expect(1));
    return f.Name(m.name);
}
DecodeStatus Body(Fields& f, msg::LeaveRoom&) {
    return f.Expect(0);
}
DecodeStatus Body(Fields& f, msg::LoadLevel& m) {
    NS_TRY(f.Expect(1));
    return f.Name(m.name);
}
// An object needs at least one view id, and its group must fit 0 to 255; a group of 256 gives
// OutOfRange, an empty id list Malformed.
DecodeStatus Body(Fields& f, msg::Instantiate& m) {
    NS_TRY(f.Expect(8));
    NS_TRY(f.Name(m.templateName));
    NS_TRY(f.V3(m.position));
    NS_TRY(f.Q(m.rotation));
    NS_TRY(f.Int(m.group, 0, 255));
    NS_TRY(f.Ids(m.viewIds, f.lim().maxViewsPerObject, true));
    NS_TRY(f.Enum(m.ownership, OwnershipOption::Request));
    NS_TRY(f.Bool(m.roomObject));
    return f.Vals(m.data);
}
DecodeStatus Body(Fields& f, msg::Destroy& m) {
    NS_TRY(f.Expect(1));
    return f.Int(m.viewId);
}
DecodeStatus Body(Fields& f, msg::Rpc& m) {
    NS_TRY(f.Expect(5));
    NS_TRY(f.Int(m.viewId));
    NS_TRY(f.Name(m.name));
    NS_TRY(f.Enum(m.target, RpcTarget::Others));
    NS_TRY(f.Bool(m.buffered));
    return f.Vals(m.args);
}
DecodeStatus Body(Fields& f, msg::Stream& m) {
    NS_TRY(f.Expect(3));
    NS_TRY(f.Int(m.viewId));
    NS_TRY(f.F64(m.sendTime));
    return f.Bin(m.payload);
}
DecodeStatus Body(Fields& f, msg::RequestOwnership& m) {
    NS_TRY(f.Expect(1));
    return f.Int(m.viewId);
}
DecodeStatus Body(Fields& f, msg::TransferOwnership& m) {
    NS_TRY(f.Expect(2));
    NS_TRY(f.Int(m.viewId));
    return f.Int(m.newOwner);
}
// The key is held to the shorter name limit, while the value gets maxStringBytes of its own.
DecodeStatus Body(Fields& f, msg::SetProperty& m) {
    NS_TRY(f.Expect(2));
    NS_TRY(f.Name(m.key));
    return f.Str(m.value, f.lim().maxStringBytes);
}
DecodeStatus Body(Fields& f, msg::RejoinRoom& m) {
    NS_TRY(f.Expect(2));
    NS_TRY(f.Name(m.name));
    return f.Name(m.token);
}
DecodeStatus Body(Fields& f, msg::Ping& m) {
    NS_TRY(f.Expect(1));
    return f.F64(m.clientTime);
}
DecodeStatus Body(Fields& f, msg::Welcome& m) {
    NS_TRY(f.Expect(2));
    NS_TRY(f.Name(m.userId));
    return f.F64(m.serverTime);
}
DecodeStatus Body(Fields& f, msg::JoinFailed& m) {
    NS_TRY(f.Expect(2));
    NS_TRY(f.Enum(m.kind, JoinKind::Named));
    return f.Enum(m.error, JoinError::NotConnected);
}
DecodeStatus Body(Fields& f, msg::Joined& m) {
    NS_TRY(f.Expect(11));
    NS_TRY(f.Name(m.roomName));
    NS_TRY(f.Int(m.localPlayer));
    NS_TRY(f.Int(m.master));
    NS_TRY(f.Opts(m.options));
    // The player list is one element of the message, so it is opened here by hand and read through
    // a second reader.
    const msgpack::object& list = f.Next();
    if (list.type != object_type::ARRAY)
        return DecodeStatus::Malformed;
    // Must come before the resize below, which would otherwise allocate as many players as the
    // sender claims.
    if (list.via.array.size > f.lim().maxPlayers)
        return DecodeStatus::LimitExceeded;
    Fields items(list, f.lim());
    m.players.resize(list.via.array.size);
    for (auto& p : m.players)
        NS_TRY(items.PlayerIn(p));
    return f.Name(m.rejoinToken);
}
DecodeStatus Body(Fields& f, msg::Left&) {
    return f.Expect(0);
}
DecodeStatus Body(Fields& f, msg::PlayerEntered& m) {
    NS_TRY(f.Expect(1));
    return f.PlayerIn(m.player);
}
DecodeStatus Body(Fields& f, msg::PlayerLeft& m) {
    NS_TRY(f.Expect(2));
    NS_TRY(f.Int(m.player));
    return f.Bool(m.inactive);
}
DecodeStatus Body(Fields& f, msg::MasterChanged& m) {
    NS_TRY(f.Expect(1));
    return f.Int(m.master);
}
DecodeStatus Body(Fields& f, msg::LevelLoaded& m) {
    NS_TRY(f.Expect(1));
    return f.Name(m.name);
}
DecodeStatus Body(Fields& f, msg::Created& m) {
    ObjectInfo& o = m.object;
    NS_TRY(f.Expect(9));
    NS_TRY(f.Name(o.templateName));
    NS_TRY(f.V3(o.position));
    NS_TRY(f.Q(o.rotation));
    NS_TRY(f.Int(o.group, 0, 255));
    NS_TRY(f.Ids(o.viewIds, f.lim().maxViewsPerObject, true));
    NS_TRY(f.Ids(o.owners, f.lim().maxViewsPerObject, true));
    // Each owner belongs to the view id at the same index, so two view ids with one owner are
    // refused. Code that gets an Ok message can index both lists together.
    if (o.owners.size() != o.viewIds.size())
        return DecodeStatus::Malformed;
    NS_TRY(f.Enum(o.ownership, OwnershipOption::Request));
    NS_TRY(f.Int(o.creator));
    return f.Vals(o.data);
}
DecodeStatus Body(Fields& f, msg::Destroyed& m) {
    NS_TRY(f.Expect(1));
    return f.Int(m.viewId);
}
DecodeStatus Body(Fields& f, msg::RpcEvent& m) {
    NS_TRY(f.Expect(4));
    NS_TRY(f.Int(m.viewId));
    NS_TRY(f.Name(m.name));
    NS_TRY(f.Int(m.sender));
    return f.Vals(m.args);
}
DecodeStatus Body(Fields& f, msg::OwnershipRequest& m) {
    NS_TRY(f.Expect(2));
    NS_TRY(f.Int(m.viewId));
    return f.Int(m.requester);
}
DecodeStatus Body(Fields& f, msg::OwnershipTransferred& m) {
    NS_TRY(f.Expect(3));
    NS_TRY(f.Int(m.viewId));
    NS_TRY(f.Int(m.newOwner));
    return f.Int(m.oldOwner);
}
DecodeStatus Body(Fields& f, msg::PropertyChanged& m) {
    NS_TRY(f.Expect(3));
    NS_TRY(f.Name(m.key));
    NS_TRY(f.Str(m.value, f.lim().maxStringBytes));
    return f.Int(m.sender);
}
DecodeStatus Body(Fields& f, msg::Pong& m) {
    NS_TRY(f.Expect(2));
    NS_TRY(f.F64(m.clientTime));
    return f.F64(m.serverTime);
}

// Builds the default message of a wire type, or false for an unknown type.
bool MakeMessage(std::uint8_t type, Message& out) {
    // The byte is cast without a check, and one that matches no case falls through to the return
    // at the end with out unchanged.
    switch (static_cast<MsgType>(type)) {
// Each case replaces whatever out held with a freshly default-constructed struct, so nothing from
// an earlier message survives. It needs the struct and the enumerator to share one name.
#define NS_CASE(T)                                                                                           \
    case MsgType::T:                                                                                         \
        out.emplace<msg::T>();                                                                               \
        return true;
        NS_CASE(Hello)
        NS_CASE(JoinRandom)
        NS_CASE(CreateRoom)
        NS_CASE(JoinRoom)
        NS_CASE(LeaveRoom)
        NS_CASE(LoadLevel)
        NS_CASE(Instantiate)
        NS_CASE(Destroy)
        NS_CASE(Rpc)
        NS_CASE(Stream)
        NS_CASE(RequestOwnership)
        NS_CASE(TransferOwnership)
        NS_CASE(SetProperty)
        NS_CASE(Ping)
        NS_CASE(RejoinRoom)
        NS_CASE(Welcome)
        NS_CASE(JoinFailed)
        NS_CASE(Joined)
        NS_CASE(Left)
        NS_CASE(PlayerEntered)
        NS_CASE(PlayerLeft)
        NS_CASE(MasterChanged)
        NS_CASE(LevelLoaded)
        NS_CASE(Created)
        NS_CASE(Destroyed)
        NS_CASE(RpcEvent)
        NS_CASE(OwnershipRequest)
        NS_CASE(OwnershipTransferred)
        NS_CASE(PropertyChanged)
        NS_CASE(Pong)
#undef NS_CASE
    }
    return false;
}
} // namespace

// The zone owns the memory behind the unpacked objects and is kept between calls; the limit is
// worked out once, in the constructor.
struct Decoder::Impl {
    msgpack::zone zone;
    msgpack::unpack_limit limit;
};

Decoder::Decoder(WireLimits limits) : limits_(limits), impl_(std::make_unique<Impl>()) {
    // The unpacker has one array limit for all arrays, so it gets the largest of the list limits,
    // and Fields applies the narrower one to each list afterwards. The floor of 16 leaves room for
    // the message's own field array, up to 11 elements for Joined, even when every configured
    // limit is smaller.
    std::size_t lists = std::max({limits.maxValues, limits.maxArrayItems, limits.maxPlayers,
                                  limits.maxViewsPerObject, std::size_t{16}});
    // Likewise one limit covers names and long strings alike; Str then holds each field to its own
    // maximum.
    std::size_t str = std::max(limits.maxNameBytes, limits.maxStringBytes);
    // Depth: message fields -> list -> array value or player entry, one more so that a nested
    // array is refused as malformed by our own checks. Extensions are our 12- and 16-byte vectors.
    impl_->limit = msgpack::unpack_limit(lists, 16, str, limits.maxPayloadBytes, 32, 4);
}

// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
Decoder::~Decoder() = default;

// Looks at the header alone, so a message can be sorted or refused before its body is unpacked.
// The version is checked before the type, since type numbers mean something only within one
// version. type is written only on Ok.
DecodeStatus Decoder::PeekType(std::span<const std::uint8_t> bytes, MsgType& type) {
    if (bytes.size() < kHeaderSize)
        return DecodeStatus::TooShort;
    if (bytes[0] != kMagic0 || bytes[1] != kMagic1)
        return DecodeStatus::BadMagic;
    if (bytes[2] != kProtocolVersion)
        return DecodeStatus::BadVersion;
    // A throwaway message, built so that MakeMessage's list is the only place that says which
    // types exist.
    Message probe;
    if (!MakeMessage(bytes[3], probe))
        return DecodeStatus::UnknownType;
    type = static_cast<MsgType>(bytes[3]);
    return DecodeStatus::Ok;
}

// A bad header leaves out untouched. After that, out is reset to the message's default and filled
// as fields are read, so its content counts only when the result is Ok.
DecodeStatus Decoder::Decode(std::span<const std::uint8_t> bytes, Message& out) {
    MsgType type;
    NS_TRY(PeekType(bytes, type));
    if (!MakeMessage(static_cast<std::uint8_t>(type), out))
        return DecodeStatus::UnknownType;
    // Frees the objects of the previous call, which ends the life of any payload view taken from
    // them.
    impl_->zone.clear();
    const char* body = reinterpret_cast<const char*>(bytes.data()) + kHeaderSize;
    std::size_t len = bytes.size() - kHeaderSize;
    std::size_t off = 0;
    msgpack::object obj;
    try {
        bool referenced = false;
        // The limits are enforced while unpacking, before any Body code runs. A body that is empty
        // or cut short throws and ends up as Malformed. size_overflow derives from std::exception,
        // so its handler has to stay first.
        obj = msgpack::unpack(impl_->zone, body, len, off, referenced, nullptr, nullptr, impl_->limit);
    } catch (const msgpack::size_overflow&) { // also too deep
        return DecodeStatus::LimitExceeded;
    } catch (const std::exception&) {
        return DecodeStatus::Malformed;
    }
    // The body must be exactly one msgpack object; bytes left behind it make the whole message
    // malformed.
    if (off != len)
        return DecodeStatus::Malformed;
    Fields f(obj, limits_);
    // MakeMessage has already set the alternative from the type byte, so that byte decides which
    // Body overload runs and which fields are expected.
    return std::visit([&](auto& m) { return Body(f, m); }, out);
}

} // namespace netservice
