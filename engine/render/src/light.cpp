// Directional light direction from its object's rotation.
#include "engine/render/light.h"

#include "engine/core/object.h"

namespace engine::render {

Vec3 DirectionalLight::Direction() const {
    return Normalized(Object().Forward());
}

} // namespace engine::render
