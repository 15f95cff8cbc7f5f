// Object templates by resource path ("Enemy", "fx/Spark 02"): a registry of builders
// that fill a fresh root object with components and children. Creating a copy builds the whole
// hierarchy first and then runs its creation hooks, so components can find each other there.
#pragma once

#include "engine/core/math.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class SceneObject;

class Templates {
public:
    using Builder = std::function<void(SceneObject& root)>;

    void Register(std::string path, Builder builder);
    bool Has(std::string_view path) const;
    const Builder* Find(std::string_view path) const;
    std::vector<std::string> Paths() const;

private:
    std::unordered_map<std::string, Builder> m_builders;
};

/// Name of a copy made from a template: the last path segment followed by "(Clone)".
std::string CloneName(std::string_view templatePath);

} // namespace engine
