/*
 * Maps a shape's JSON name to its enum value and builds the matrix that sizes and places a
 * renderer's primitive in the world.
 */
#include "render/MeshRenderer.h"

#include <glm/ext/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace engine {

void fieldcodec::Codec<PrimitiveShape>::read(const nlohmann::json& j, PrimitiveShape& out, FieldContext&) {
    static const std::pair<const char*, PrimitiveShape> names[] = {{"box", PrimitiveShape::Box},
                                                                   {"cylinder", PrimitiveShape::Cylinder},
                                                                   {"sphere", PrimitiveShape::Sphere},
                                                                   {"wedge", PrimitiveShape::Wedge},
                                                                   {"plane", PrimitiveShape::Plane}};
    // A value that is not a string falls through to the same error as an unknown name.
    if (j.is_string())
        for (const auto& [n, s] : names)
            if (j.get<std::string>() == n) {
                out = s;
                return;
            }
    throw FieldError("expected \"box\", \"cylinder\", \"sphere\", \"wedge\" or \"plane\", got " + describe(j));
}

glm::mat4 MeshRenderer::modelMatrix() const {
    // The size applies first, so it never stretches `center`: with size 4 and centre 1, a corner
    // at 0.5 lands at 3.
    return glm::scale(glm::translate(transform().localToWorld(), center), size);
}

}  // namespace engine
