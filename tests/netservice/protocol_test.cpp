// Wire protocol: every message survives encoding and decoding, and malformed or oversized input
// is refused with the right status instead of being half-read.
#include "netservice/wire/protocol.h"
#include "netservice/wire/stream.h"
#include "netservice/wire/stream_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
using namespace netservice;

// Encodes into a fresh buffer, header included, so a test can patch single header bytes (0 and 1
// the magic, 2 the version) or compare two messages as whole buffers.
std::vector<std::uint8_t> Bytes(const Message& m) {
    std::vector<std::uint8_t> b;
    Encode(m, b);
    return b;
}

// The order matters: ValuesKeepTheirExactType picks items by index (1, 2, 8, 9 and 10), so a new
// kind belongs at the end.
Values AllKinds() {
    return {Value(std::int32_t{-7}),
            Value(1.5f),
            Value(2.25),
            Value("BEAR_ninja"),
            Value(true),
            Value(Vec3{1, 2, 3}),
            Value(Quat{0, 0.7f, 0, 0.7f}),
            Value::Array({Value(1), Value(2.0f), Value("x")}),
            Value(std::int32_t{INT32_MIN}),
            Value(2.0f), // whole-numbered floats stay floats
            Value(-0.0)};
}

// The round trip covers just what is listed here, so a new message type needs its own sample. Some
// types come twice to reach both ends: Steer with the largest tick and a full list, then with tick
// 0 and an empty one.
std::vector<Message> Samples() {
    ObjectInfo o{"BotMP",
                 {1, 0, 2},
                 {0, 1, 0, 0},
                 3,
                 {1, 2},
                 {0, 4},
                 OwnershipOption::Takeover,
                 0,
                 {Value("BotAndData12")}};
    // Static because the messages hold spans, not copies: the bytes must still be there after this
    // function returns.
    static const std::uint8_t payload[] = {1, 2, 3};
    // Two bytes make one tick, so this is the longest steering a message may carry. The bytes
    // after the first two are zero.
    static const std::uint8_t steer[2 * kMaxSteerTicks] = {0x7f, 0x81};
    return {
        msg::Hello{"1.3"},
        msg::JoinRandom{},
        msg::CreateRoom{"abc", {16, true, false, 3000, 5000, true}},
        msg::JoinRoom{"abc"},
        msg::LeaveRoom{},
        msg::LoadLevel{"Level4"},
        msg::Instantiate{
            "Player", {1, 2, 3}, {0, 0, 0, 1}, 0, {1001, 1002}, OwnershipOption::Request, false, AllKinds()},
        msg::Destroy{1001},
        msg::Rpc{1001, "TakeDamage", RpcTarget::Others, true, AllKinds()},
        msg::Stream{1001, 12.5, payload},
        msg::RequestOwnership{7},
        msg::TransferOwnership{7, 2},
        msg::SetProperty{"finished", "true"},
        msg::Ping{3.25},
        msg::Welcome{"u7", 99.5},
        msg::JoinFailed{JoinKind::Create, JoinError::RoomExists},
        msg::Joined{"abc", 2, 1, {16, true, true, 0, 0, true}, {{1, "u1", false}, {2, "u2", true}}},
        msg::Left{},
        msg::PlayerEntered{{3, "", false}},
        msg::PlayerLeft{3, true},
        msg::MasterChanged{2},
        msg::LevelLoaded{"Level0"},
        msg::Created{o},
        msg::Destroyed{1},
        msg::RpcEvent{1001, "OnSkinChange", 1, {Value("BEAR"), Value(1001)}},
        msg::OwnershipRequest{7, 2},
        msg::OwnershipTransferred{7, 2, 0},
        msg::PropertyChanged{"finished", "true", 1},
        msg::Pong{1.0, 2.0},
        msg::Joined{"abc", 3, 3, {}, {{1, "u1", false}}, "", true},
        msg::HostHello{payload},
        msg::HostRoom{"abc"},
        msg::Steer{1001, 0xFFFFFFFFu, steer, true},
        msg::Steer{1001, 0, {}, false},
        msg::Profile{"Ann", "FOX_ninja"},
        msg::PlayerSteer{2, 1001, 7, steer, false},
        msg::PlayerProfile{2, "Ann", "FOX_ninja"},
        msg::StartMatch{}};
}

// Decodes each sample and encodes the result again: equal buffers mean equal fields, without a
// comparison operator for every message type. b has to outlive out, whose spans point into it.
TEST(WireProtocol, EveryMessageTypeSurvivesEncodingAndDecoding) {
    Decoder d;
    for (const Message& m : Samples()) {
        SCOPED_TRACE(static_cast<int>(TypeOf(m)));
        std::vector<std::uint8_t> b = Bytes(m);
        ASSERT_EQ(b[0], 'S');
        ASSERT_EQ(b[2], kProtocolVersion);
        Message out;
        ASSERT_EQ(d.Decode(b, out), DecodeStatus::Ok);
        EXPECT_EQ(TypeOf(out), TypeOf(m));
        EXPECT_EQ(Bytes(out), b); // field by field identical
    }
}

TEST(WireProtocol, ValuesKeepTheirExactType) {
    Decoder d;
    Message out;
    ASSERT_EQ(d.Decode(Bytes(msg::Rpc{1, "f", RpcTarget::All, false, AllKinds()}), out), DecodeStatus::Ok);
    const Values& args = std::get<msg::Rpc>(out).args;
    ASSERT_EQ(args, AllKinds());
    EXPECT_EQ(args[1].type(), Value::Type::Float32); // float32 does not come back as float64
    EXPECT_EQ(args[2].type(), Value::Type::Float64);
    // INT32_MIN is the edge of the integer range; the fallback 0 differs from it, so a value that
    // came back as another type fails here too.
    EXPECT_EQ(args[8].Or<std::int32_t>(0), INT32_MIN);
    EXPECT_EQ(args[9].type(), Value::Type::Float32);
    // -0.0 equals 0.0 in an ordinary comparison, so only the sign bit shows that it survived. The
    // fallback 1.0 is positive and would fail.
    EXPECT_TRUE(std::signbit(args[10].Or<double>(1.0)));
}

// Puts a valid four-byte header before a hand-written MessagePack body, for bodies that Encode
// would not produce. Destroy, for one, is a list of one integer: {0x91, 0x05} would be view 5.
std::vector<std::uint8_t> WithBody(MsgType t, std::vector<std::uint8_t> body) {
    body.insert(body.begin(), {'S', 'B', kProtocolVersion, static_cast<std::uint8_t>(t)});
    return body;
}

TEST(WireProtocol, MalformedInputIsRefusedWithItsCause) {
    // Limits this low let tiny inputs cross them: "123456789" has 9 bytes against 8, and three
    // arguments stand against 2.
    WireLimits lim;
    lim.maxStringBytes = 8;
    lim.maxValues = 2;
    Decoder d(lim);
    std::vector<std::uint8_t> good = Bytes(msg::Destroy{5});
    auto truncated = Bytes(msg::Rpc{1, "f", RpcTarget::All, false, {}});
    // The last byte is the empty argument list. The list head still promises five fields, so the
    // decoder runs out of input on the fifth.
    truncated.pop_back();
    auto trailing = good;
    // 0xc0 is a complete MessagePack nil, so the input is refused for having something after the
    // message and not for an unreadable byte.
    trailing.push_back(0xc0);
    auto badVersion = good;
    badVersion[2] = kProtocolVersion + 1;
    auto badMagic = good;
    badMagic[0] = 'X';
    // In the hand-written bodies 0x9n opens a list of n items, 0xa1 a one-byte string, 0xcf a
    // 64-bit unsigned integer and 0xdd a list with a 32-bit length. The id {0xcf, 0, 0, 0, 1, 0,
    // 0, 0, 0} is thus 2^32. The list that claims 0xffffffff items must fail on the limit, which
    // means its length is checked before any item is read.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DecodeStatus expected;
    } cases[] = {
        {"empty", {}, DecodeStatus::TooShort},
        {"header only, no body", {'S', 'B', kProtocolVersion, 8}, DecodeStatus::Malformed},
        {"bad magic", badMagic, DecodeStatus::BadMagic},
        {"other protocol version", badVersion, DecodeStatus::BadVersion},
        {"unknown type", WithBody(static_cast<MsgType>(200), {0x90}), DecodeStatus::UnknownType},
        {"truncated", truncated, DecodeStatus::Malformed},
        {"trailing bytes", trailing, DecodeStatus::Malformed},
        {"wrong field count", WithBody(MsgType::Destroy, {0x92, 0x01, 0x02}), DecodeStatus::Malformed},
        {"wrong field type", WithBody(MsgType::Destroy, {0x91, 0xa1, 'x'}), DecodeStatus::Malformed},
        {"id beyond int32", WithBody(MsgType::Destroy, {0x91, 0xcf, 0, 0, 0, 1, 0, 0, 0, 0}),
         DecodeStatus::OutOfRange},
        {"rpc target out of range", WithBody(MsgType::Rpc, {0x95, 1, 0xa1, 'f', 9, 0xc2, 0x90}),
         DecodeStatus::OutOfRange},
        {"string over the limit", Bytes(msg::Rpc{1, "f", RpcTarget::All, false, {Value("123456789")}}),
         DecodeStatus::LimitExceeded},
        {"too many arguments", Bytes(msg::Rpc{1, "f", RpcTarget::All, false, {Value(1), Value(2), Value(3)}}),
         DecodeStatus::LimitExceeded},
        {"array inside an array",
         Bytes(msg::Rpc{1, "f", RpcTarget::All, false, {Value::Array({Value::Array({})})}}),
         DecodeStatus::Malformed},
        {"a map where a list belongs", WithBody(MsgType::Destroy, {0x81, 0x01, 0x02}),
         DecodeStatus::Malformed},
        {"vector extension of the wrong size",
         WithBody(MsgType::Rpc, {0x95, 1, 0xa1, 'f', 0, 0xc2, 0x91, 0xd6, 1, 0, 0, 0, 0}),
         DecodeStatus::Malformed},
        {"list length claims more than is there",
         WithBody(MsgType::Rpc, {0x95, 1, 0xa1, 'f', 0, 0xc2, 0xdd, 0xff, 0xff, 0xff, 0xff}),
         DecodeStatus::LimitExceeded},
        {"creation without views",
         Bytes(msg::Instantiate{"P", {}, {}, 0, {}, OwnershipOption::Fixed, false, {}}),
         DecodeStatus::Malformed},
    };
    // One decoder serves all cases, so a refused message must leave nothing behind that changes
    // the next verdict.
    for (const auto& c : cases) {
        Message out;
        EXPECT_EQ(d.Decode(c.bytes, out), c.expected) << c.what;
    }
}

TEST(WireProtocol, SteeringCarriesWholeTicksUpToItsLimit) {
    // One whole tick too many: the length stays even, so only the limit can be the cause. The 3
    // bytes of odd are far below the limit but end in the middle of the second tick.
    static const std::uint8_t over[2 * kMaxSteerTicks + 2] = {};
    static const std::uint8_t odd[3] = {1, 2, 3};
    // Encode writes the steering as given, so it is the decoder that refuses it. In the
    // hand-written bodies the tick is 0xff, which is -1, and then 2^32, one more than the largest
    // tick in Samples; 0xc4, 0 is an empty byte string.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DecodeStatus expected;
    } cases[] = {
        {"more ticks than a message carries", Bytes(msg::Steer{1, 5, over, false}), DecodeStatus::Malformed},
        {"half a tick", Bytes(msg::Steer{1, 5, odd, false}), DecodeStatus::Malformed},
        {"the same from the relay", Bytes(msg::PlayerSteer{2, 1, 5, odd, false}), DecodeStatus::Malformed},
        {"a negative tick", WithBody(MsgType::Steer, {0x94, 1, 0xff, 0xc4, 0, 0xc2}),
         DecodeStatus::OutOfRange},
        {"a tick past 32 bits",
         WithBody(MsgType::Steer, {0x94, 1, 0xcf, 0, 0, 0, 1, 0, 0, 0, 0, 0xc4, 0, 0xc2}),
         DecodeStatus::OutOfRange},
    };
    Decoder d;
    for (const auto& c : cases) {
        Message out;
        EXPECT_EQ(d.Decode(c.bytes, out), c.expected) << c.what;
    }
}

TEST(WireProtocol, AStreamMessagesViewIsReadFromItsBytesAlone) {
    static const std::uint8_t payload[] = {1, 2, 3};
    // These ids sit on both sides of the points where MessagePack changes the width of an integer:
    // 127 fits one byte, 128 needs a prefix and one more, 256 two more, 65536 four more; below
    // zero the first step lies between -32 and -33.
    for (ViewId v : {0, 1, 127, 128, 255, 256, 1001, 65535, 65536, 1 << 30, -1, -32, -33, -200, -40000}) {
        SCOPED_TRACE(v);
        std::vector<std::uint8_t> b;
        Encode(msg::Stream{v, 12.5, payload}, b);
        EXPECT_EQ(StreamViewOf(b), std::optional<ViewId>(v));
        // Keeps the header and the list head and cuts the id off entirely.
        b.resize(kHeaderSize + 1);
        EXPECT_EQ(StreamViewOf(b), std::nullopt); // cut short
    }
    // A client may send the id in a wider form than the shortest: the decoder takes it, so the
    // view must be read from it too (or a slow member's samples are never held as the latest).
    Decoder d(WireLimits{});
    // The same id in wider forms: 0xcf and 0xd3 take eight bytes (unsigned, signed), 0xce takes
    // four. 0x03e9 is 1001; the last entry is 2^32.
    struct Wide {
        std::vector<std::uint8_t> id;
        std::optional<ViewId> view;
    } wide[] = {
        {{0xcf, 0, 0, 0, 0, 0, 0, 0x03, 0xe9}, 1001},
        {{0xd3, 0, 0, 0, 0, 0, 0, 0x03, 0xe9}, 1001},
        {{0xd3, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe}, -2},
        {{0xce, 0, 0, 0x03, 0xe9}, 1001},
        {{0xcf, 0, 0, 0, 1, 0, 0, 0, 0}, std::nullopt}, // past a view id's range
    };
    for (const auto& w : wide) {
        std::vector<std::uint8_t> b;
        Encode(msg::Stream{1001, 12.5, payload}, b);
        // The splice below relies on this layout: list head at kHeaderSize, then the id as 0xcd
        // and two bytes. Those three bytes, offsets 1 to 3 after the header, are swapped for the
        // wide form.
        ASSERT_EQ(b[kHeaderSize + 1], 0xcd); // 1001 in its shortest form
        b.erase(b.begin() + kHeaderSize + 1, b.begin() + kHeaderSize + 4);
        b.insert(b.begin() + kHeaderSize + 1, w.id.begin(), w.id.end());
        EXPECT_EQ(StreamViewOf(b), w.view);
        Message m;
        if (w.view) {
            ASSERT_EQ(d.Decode(b, m), DecodeStatus::Ok);
            EXPECT_EQ(std::get<msg::Stream>(m).viewId, *w.view);
        }
    }
    // A call's body also starts with a list head and a view id, so only the type in the header
    // tells it from a stream.
    std::vector<std::uint8_t> call;
    Encode(msg::Rpc{5, "Victory", RpcTarget::All, false, {}}, call);
    EXPECT_EQ(StreamViewOf(call), std::nullopt); // not a stream
    EXPECT_EQ(StreamViewOf({}), std::nullopt);
}

TEST(StreamPayload, ReadsBackWhatWasWrittenAndFallsBackPastTheEnd) {
    StreamWriter w;
    w << Value(Vec3{1, 2, 3}) << Value(Quat{0, 0, 0, 1}) << Value("player default")
      << Value(std::int32_t{1234});
    StreamReader r(w.Bytes());
    // Each Read takes the next value, so the reads must follow the order of writing. The fallbacks
    // differ from what was written, so getting one back would show.
    EXPECT_EQ(r.Read(Vec3{}), (Vec3{1, 2, 3}));
    EXPECT_EQ(r.Read(Quat{9, 9, 9, 9}), (Quat{0, 0, 0, 1}));
    EXPECT_EQ(r.Read(std::string()), "player default");
    EXPECT_EQ(r.Read(std::int32_t{0}), 1234);
    // The fifth read of four values: running past the end gives the fallback and does not count as
    // a failure, so a reader can ask for more than an older writer sent.
    EXPECT_EQ(r.Read(std::int32_t{-1}), -1);
    EXPECT_FALSE(r.Failed());

    // 0xc1 is the one byte MessagePack never uses. Unlike a plain end of data, it marks the reader
    // as failed, though the caller still gets its fallback.
    const std::uint8_t garbage[] = {0xc1, 0xff, 0x00};
    StreamReader bad(garbage);
    EXPECT_EQ(bad.Read(Vec3{5, 5, 5}), (Vec3{5, 5, 5}));
    EXPECT_TRUE(bad.Failed());
}

} // namespace
