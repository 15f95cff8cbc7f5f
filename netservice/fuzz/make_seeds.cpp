// Writes one encoded message of each kind into a folder, as the fuzzer's starting corpus.
#include "netservice/wire/protocol.h"

#include <cstdio>
#include <string>
#include <vector>

// Builds sample messages in memory, passes each one through Encode and saves the resulting bytes
// as a separate file under the folder given as first argument, so fuzzing starts from real
// wire-format input.
int main(int argc, char** argv) {
    using namespace netservice;
    // Exit code 2 means the folder argument is missing; 1 means a seed file could not be opened.
    if (argc < 2)
        return 2;
    // msg::Stream keeps a span rather than a copy, so these bytes must outlive the encoding loop.
    static const std::uint8_t payload[] = {0x92, 0x01, 0xa1, 'x'};
    static const std::uint8_t steer[] = {0x7f, 0x81, 0x00, 0x10};
    // Eight values, within the decoder's default maxValues of 16; a longer list would be refused
    // with LimitExceeded.
    Values args = {Value(1),
                   Value(1.5f),
                   Value(2.5),
                   Value("s"),
                   Value(true),
                   Value(Vec3{1, 2, 3}),
                   Value(Quat{0, 0, 0, 1}),
                   Value::Array({Value(1), Value("a")})};
    // The fields are filled by position. View ids {1, 2} pair by index with owners {0, 0}, and the
    // first id, 1, is the object's key.
    ObjectInfo o{"BotMP", {1, 2, 3}, {0, 0, 0, 1}, 0, {1, 2}, {0, 0}, OwnershipOption::Takeover, 0, args};
    // A message's position here becomes its file number: Hello is seed0, JoinRandom seed1.
    // Inserting in the middle renumbers the later files.
    std::vector<Message> seeds = {
        msg::Hello{"1.3"},
        msg::JoinRandom{},
        msg::CreateRoom{"abc", {16, true, true, 3000, 5000, true}},
        msg::JoinRoom{"abc"},
        msg::LeaveRoom{},
        msg::LoadLevel{"Level2"},
        msg::Instantiate{"Player", {}, {}, 0, {1001}, OwnershipOption::Request, false, args},
        msg::Destroy{1001},
        msg::Rpc{1001, "TakeDamage", RpcTarget::All, false, args},
        msg::Stream{1001, 1.25, payload},
        msg::RequestOwnership{1},
        msg::TransferOwnership{1, 2},
        msg::SetProperty{"finished", "true"},
        msg::Ping{0.5},
        msg::Welcome{"u1", 2.5},
        msg::JoinFailed{JoinKind::Random, JoinError::NoOpenRoom},
        msg::Joined{"abc", 1, 1, {}, {{1, "u1", false}}, "0123456789abcdef"},
        msg::RejoinRoom{"abc", "00ff"},
        msg::Left{},
        msg::PlayerEntered{{2, "u2", false}},
        msg::PlayerLeft{2, true},
        msg::MasterChanged{2},
        msg::LevelLoaded{"Level2"},
        msg::Created{o},
        msg::Destroyed{1},
        msg::RpcEvent{1, "OnSkinChange", 1, args},
        msg::OwnershipRequest{1, 2},
        msg::OwnershipTransferred{1, 2, 0},
        msg::PropertyChanged{"k", "v", 1},
        msg::Pong{0.5, 2.5},
        msg::JoinTicket{payload},
        msg::Redirect{"127.0.0.1", 17778, JoinKind::Create, payload},
        msg::SetRoomOpen{false},
        msg::Joined{"abc", 2, 2, {}, {{1, "u1", false}}, "", true},
        msg::HostHello{payload},
        msg::HostRoom{"abc"},
        msg::Steer{1001, 60, steer, true},
        msg::Profile{"Ann", "FOX"},
        msg::PlayerSteer{1, 1001, 60, steer, true},
        msg::PlayerProfile{1, "Ann", "FOX"},
        msg::StartMatch{}};
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        // Encode appends without clearing, so each message needs a fresh buffer; a shared one
        // would put Hello's bytes in front of JoinRandom's in seed1.
        std::vector<std::uint8_t> b;
        Encode(seeds[i], b);
        std::string path = std::string(argv[1]) + "/seed" + std::to_string(i);
        // fopen creates the file but not the folder, which must already exist. A seed left by an
        // earlier run is overwritten.
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return 1;
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    return 0;
}
