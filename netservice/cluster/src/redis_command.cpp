// One Redis command with binary-safe arguments (see redis_command.h).
#include "netservice/cluster/redis_command.h"

#include <hiredis/hiredis.h>

namespace netservice::detail {

// Sends one command through hiredis as pointer and length pairs, so arguments may hold newlines or
// zero bytes; the caller must free the reply, which is null on failure.
redisReply* RedisCommand(redisContext* ctx, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lens;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    return static_cast<redisReply*>(
        redisCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data()));
}

} // namespace netservice::detail
