// Command-line flags of the relay benchmarks: "--name value" pairs read into the fields of an
// options struct; unknown names are ignored and a later pair wins.
#pragma once

#include <initializer_list>
#include <string>
#include <variant>

namespace relaybench {

struct Flag {
    const char* name; // with its leading "--"
    std::variant<std::string*, int*, double*> target;
};

void ReadFlags(int argc, char** argv, std::initializer_list<Flag> flags);

} // namespace relaybench
