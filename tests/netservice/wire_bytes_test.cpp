// Wire protocol: the exact bytes of one message of each type. The encoding is what deployed
// clients and relays speak, so any change to it shows here first.
#include "netservice/wire/protocol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {
using namespace netservice;

// Writes two lowercase digits per byte with no separators, so byte n sits at characters 2n and
// 2n+1. Bytes 0x53 and 0x0a give "530a"; without the zero padding the second would be one digit
// and Unhex would pair the rest wrongly.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string s;
    // Two digits plus the terminating null that snprintf writes. Each element is an unsigned byte,
    // so it never needs a third digit.
    char b[3];
    for (auto c : bytes) {
        std::snprintf(b, sizeof b, "%02x", c);
        s += b;
    }
    return s;
}

// The inverse of Hex. A pair that does not start with a hex digit makes std::stoi throw, which
// fails the test instead of yielding a wrong byte.
std::vector<std::uint8_t> Unhex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    // Adding to i rather than subtracting from size() keeps an empty string from wrapping the
    // unsigned length. A last digit without a partner is dropped: "534" gives just 0x53.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// A message paired with its full encoding, written in the form Hex produces so the two compare as
// text.
struct Known {
    Message message;
    const char* hex;
};

// Holds a row for each alternative of Message. A new message type needs its own row, or the count
// at the end of the test fails.
std::vector<Known> KnownMessages() {
    // Static storage keeps both arrays alive after the return, so a message that refers to them
    // instead of copying does not dangle.
    static const std::uint8_t payload[] = {1, 2, 3};
    // Read as a signed byte, 0x81 is 129 - 256 = -127.
    static const std::uint8_t steer[] = {0x7f, 0x81}; // one tick: x 127, z -127
    // Shared by the Instantiate and Rpc rows, so a change to how a value is encoded shows in both.
    // The suffixes matter: 1.5f is a float and 2.25 a double. The fractions are exact in binary,
    // so no rounding enters the expected bytes.
    Values args = {Value(std::int32_t{-7}),
                   Value(1.5f),
                   Value(2.25),
                   Value("BEAR"),
                   Value(true),
                   Value(Vec3{1, 2, 3}),
                   Value(Quat{0, 0.5f, 0, 1}),
                   Value::Array({Value(1), Value("x")})};
    ObjectInfo o{"BotMP",
                 {1, 0, 2},
                 {0, 1, 0, 0},
                 3,
                 {1, 2},
                 {0, 4},
                 OwnershipOption::Takeover,
                 0,
                 {Value("BotAndData12")}};
    // Row order does not matter to the checks. Long encodings are split into adjacent literals,
    // which the compiler joins into one string.
    return {
        {msg::Hello{"1.3"}, "5342020191a3312e33"},
        {msg::JoinRandom{}, "5342020290"},
        {msg::CreateRoom{"abc", {16, true, false, 3000, 5000, true}},
         "5342020397a361626310c3c2cd0bb8cd1388c3"},
        {msg::JoinRoom{"abc"}, "5342020491a3616263"},
        {msg::LeaveRoom{}, "5342020590"},
        {msg::LoadLevel{"Level4"}, "5342020691a64c6576656c34"},
        {msg::Instantiate{
             "Player", {1, 2, 3}, {0, 0, 0, 1}, 7, {1001, 1002}, OwnershipOption::Request, false, args},
         "5342020798a6506c61796572c70c010000803f0000004000004040d8020000000000000000000000000000803f0792cd03e"
         "9cd03ea02c298f9ca3fc00000cb4002000000000000a442454152c3c70c010000803f0000004000004040d8020000000000"
         "00003f000000000000803f9201a178"},
        {msg::Destroy{1001}, "5342020891cd03e9"},
        {msg::Rpc{1001, "TakeDamage", RpcTarget::Others, true, args},
         "5342020995cd03e9aa54616b6544616d61676501c398f9ca3fc00000cb4002000000000000a442454152c3c70c010000803"
         "f0000004000004040d802000000000000003f000000000000803f9201a178"},
        {msg::Stream{1001, 12.5, payload}, "5342020a93cd03e9cb4029000000000000c403010203"},
        {msg::RequestOwnership{7}, "5342020b9107"},
        {msg::TransferOwnership{7, 2}, "5342020c920702"},
        {msg::SetProperty{"finished", "true"}, "5342020d92a866696e6973686564a474727565"},
        {msg::Ping{3.25}, "5342020e91cb400a000000000000"},
        {msg::RejoinRoom{"abc", "00ff00ff00ff00ff"}, "5342020f92a3616263b030306666303066663030666630306666"},
        {msg::Welcome{"u7", 99.5}, "5342024092a27537cb4058e00000000000"},
        {msg::JoinFailed{JoinKind::Create, JoinError::RoomExists}, "53420241920101"},
        {msg::Joined{"abc",
                     2,
                     1,
                     {16, true, true, 0, 0, true},
                     {{1, "u1", false}, {2, "u2", true}},
                     "0123456789abcdef",
                     true},
         "534202429ca3616263020110c3c30000c3929301a27531c29302a27532c3b030313233343536373839616263646566c3"},
        {msg::Left{}, "5342024390"},
        {msg::PlayerEntered{{3, "", false}}, "53420244919303a0c2"},
        {msg::PlayerLeft{3, true}, "534202459203c3"},
        {msg::MasterChanged{2}, "534202469102"},
        {msg::LevelLoaded{"Level0"}, "5342024791a64c6576656c30"},
        {msg::Created{o}, "5342024899a5426f744d50c70c010000803f0000000000000040d802000000000000803f0000000000"
                          "00000003920102920004010091ac426f74416e64446174613132"},
        {msg::Destroyed{1}, "534202499101"},
        {msg::RpcEvent{1001, "OnSkinChange", 1, {Value("BEAR"), Value(1001)}},
         "5342024a94cd03e9ac4f6e536b696e4368616e67650192a442454152cd03e9"},
        {msg::OwnershipRequest{7, 2}, "5342024b920702"},
        {msg::OwnershipTransferred{7, 2, 0}, "5342024c93070200"},
        {msg::PropertyChanged{"finished", "true", 1}, "5342024d93a866696e6973686564a47472756501"},
        {msg::Pong{1.0, 2.0}, "5342024e92cb3ff0000000000000cb4000000000000000"},
        {msg::JoinTicket{payload}, "5342021091c403010203"},
        {msg::Redirect{"127.0.0.1", 17778, JoinKind::Create, payload},
         "5342024f94a93132372e302e302e31cd457201c403010203"},
        {msg::SetRoomOpen{false}, "5342021191c2"},
        {msg::HostHello{payload}, "5342021291c403010203"},
        {msg::HostRoom{"abc"}, "5342021391a3616263"},
        {msg::Steer{1001, 7, steer, true}, "5342021494cd03e907c4027f81c3"},
        {msg::Profile{"Ann", "BEAR_NINJA"}, "5342021592a3416e6eaa424541525f4e494e4a41"},
        {msg::PlayerSteer{2, 1001, 7, steer, false}, "534202509502cd03e907c4027f81c2"},
        {msg::PlayerProfile{2, "Ann", "BEAR_NINJA"}, "534202519302a3416e6eaa424541525f4e494e4a41"},
        {msg::StartMatch{}, "5342021690"},
    };
}

TEST(WireBytes, EachMessageTypeEncodesToItsKnownBytesAndDecodesBackFromThem) {
    // One decoder serves all rows, so state left over from an earlier message would show up in a
    // later one.
    Decoder d;
    // A set, so two rows of the same type count once and cannot hide a type that has none.
    std::set<MsgType> seen;
    for (const Known& k : KnownMessages()) {
        MsgType type = TypeOf(k.message);
        SCOPED_TRACE(static_cast<int>(type));
        seen.insert(type);
        std::vector<std::uint8_t> bytes;
        Encode(k.message, bytes);
        EXPECT_EQ(Hex(bytes), k.hex);
        Message back;
        // Decodes the known text rather than the bytes just encoded, so matching mistakes in
        // Encode and Decode cannot cancel out. A failure ends the test, as back would hold nothing
        // worth checking.
        ASSERT_EQ(d.Decode(Unhex(k.hex), back), DecodeStatus::Ok);
        EXPECT_EQ(TypeOf(back), type);
        std::vector<std::uint8_t> again;
        Encode(back, again);
        // Encoding the decoded message again compares its contents without needing equality on
        // Message: a field that Decode lost or altered changes the bytes.
        EXPECT_EQ(Hex(again), k.hex);
    }
    // A message type without known bytes here would go unguarded.
    EXPECT_EQ(seen.size(), std::variant_size_v<Message>);
}

} // namespace
