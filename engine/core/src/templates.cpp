// The registry of object templates by resource path.
#include "engine/core/templates.h"

#include <algorithm>

namespace engine {

// Maps a resource path to its builder, a later registration replacing an earlier one for the same
// path, and names clones after the last part of the path.
void Templates::Register(std::string path, Builder builder) {
    m_builders[std::move(path)] = std::move(builder);
}

bool Templates::Has(std::string_view path) const {
    return Find(path) != nullptr;
}

const Templates::Builder* Templates::Find(std::string_view path) const {
    auto it = m_builders.find(std::string(path));
    return it == m_builders.end() ? nullptr : &it->second;
}

std::vector<std::string> Templates::Paths() const {
    std::vector<std::string> out;
    for (const auto& [path, builder] : m_builders)
        out.push_back(path);
    // Sorted so that callers get the same order whatever order the container iterates in.
    std::sort(out.begin(), out.end());
    return out;
}

std::string CloneName(std::string_view templatePath) {
    const size_t slash = templatePath.rfind('/');
    // Both "props/Crate" and "Crate" give "Crate(Clone)".
    std::string_view base = slash == std::string_view::npos ? templatePath : templatePath.substr(slash + 1);
    return std::string(base) + "(Clone)";
}

} // namespace engine
