// Command-line flags of the relay benchmarks (see bench_flags.h).
#include "bench_flags.h"

namespace relaybench {

// Walks the arguments as name and value pairs and converts each value to the type its flag's
// target points to. Unknown names are skipped, unnamed flags keep their values, and stoi or stod
// throws on non-numeric text.
void ReadFlags(int argc, char** argv, std::initializer_list<Flag> flags) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        for (const Flag& f : flags) {
            if (name != f.name)
                continue;
            if (auto* text = std::get_if<std::string*>(&f.target))
                **text = value;
            else if (auto* whole = std::get_if<int*>(&f.target))
                **whole = std::stoi(value);
            else
                *std::get<double*>(f.target) = std::stod(value);
        }
    }
}

} // namespace relaybench
