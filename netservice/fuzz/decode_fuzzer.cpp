// libFuzzer target for the wire decoder and the stream-payload reader: arbitrary bytes must never
// crash them, and whatever decodes must encode back to bytes that decode to the same message.
#include "netservice/wire/protocol.h"
#include "netservice/wire/stream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static netservice::Decoder server; // the relay's default limits
    static netservice::Decoder client(netservice::WireLimits{256, 4096, 64, 1024, 64, 1024, 16384});
    std::span<const std::uint8_t> bytes(data, size);
    for (netservice::Decoder* d : {&server, &client}) {
        netservice::Message m;
        if (d->Decode(bytes, m) != netservice::DecodeStatus::Ok)
            continue;
        std::vector<std::uint8_t> once;
        netservice::Encode(m, once);
        netservice::Message again;
        if (d->Decode(once, again) != netservice::DecodeStatus::Ok)
            std::abort(); // what we decoded, we must be able to send
        std::vector<std::uint8_t> twice;
        netservice::Encode(again, twice);
        if (once != twice)
            std::abort(); // encoding is stable
    }
    netservice::StreamReader reader(bytes);
    netservice::Value v;
    while (reader.Next(v)) {
    }
    return 0;
}
