// One Redis command sent with every argument as its own binary-safe string, so no name or value
// is ever formatted into the command text.
#pragma once

#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace netservice::detail {

// The reply (the caller frees it), or null when the connection failed; args[0] is the command.
redisReply* RedisCommand(redisContext* ctx, const std::vector<std::string>& args);

} // namespace netservice::detail
