// Room codes: making, checking and reading them.
#include "netservice/wire/room_code.h"

namespace netservice {

std::string MakeRoomCode(std::uint64_t randomBits) {
    std::string code;
    for (std::size_t i = 0; i < kRoomCodeLength; ++i) {
        // Takes base-31 digits, lowest first: 32 gives "BBAAA" and 0 gives "AAAAA".
        code += kRoomCodeAlphabet[randomBits % kRoomCodeAlphabet.size()];
        randomBits /= kRoomCodeAlphabet.size();
    }
    return code;
}

bool IsRoomCode(std::string_view text) {
    if (text.size() != kRoomCodeLength)
        return false;
    for (char c : text)
        if (kRoomCodeAlphabet.find(c) == std::string_view::npos)
            return false;
    return true;
}

std::string ReadRoomCode(std::string_view text) {
    std::string code;
    for (char c : text) {
        if (c == ' ' || c == '-' || c == '\t')
            continue;
        // Tested before appending, so code can reach six characters, which the final check
        // rejects; a seventh ends long input here.
        if (code.size() > kRoomCodeLength)
            return {};
        // Characters outside the alphabet are kept, so a stray 0 or O fails the final check
        // instead of vanishing.
        code += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return IsRoomCode(code) ? code : std::string();
}

} // namespace netservice
