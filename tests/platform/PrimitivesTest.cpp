// The primitive meshes: closed, flat-shaded, every face pointing outwards.
#include <gtest/gtest.h>

#include "render/Primitives.h"

using namespace engine;

// Reads each listed shape as a plain triangle list and checks that every three vertices share one
// unit normal, that the normal points away from a reference point, and that no vertex leaves the
// cube of side 1 around the origin.
TEST(Primitives, FacesPointOutwardsAndCarryTheirOwnNormal) {
    for (auto shape : {PrimitiveShape::Box, PrimitiveShape::Cylinder, PrimitiveShape::Sphere, PrimitiveShape::Wedge, PrimitiveShape::Plane}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const auto& mesh = primitiveMesh(shape);
        ASSERT_FALSE(mesh.empty());
        ASSERT_EQ(mesh.size() % 3, 0u);
        // A point inside every solid: faces point away from it (the plane faces up).
        const glm::vec3 inside = shape == PrimitiveShape::Wedge ? glm::vec3(0, -0.25f, -0.25f) : shape == PrimitiveShape::Plane ? glm::vec3(0, -1, 0) : glm::vec3(0);
        for (size_t i = 0; i < mesh.size(); i += 3) {
            const glm::vec3 a = mesh[i].position, b = mesh[i + 1].position, c = mesh[i + 2].position;
            const glm::vec3 n = mesh[i].normal;
            EXPECT_EQ(n, mesh[i + 1].normal);
            EXPECT_EQ(n, mesh[i + 2].normal);
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), 0.0f) << "triangle " << i / 3;
            // Measures how far a vertex sticks out past 0.5 on each axis: 0.3 clamps to 0, while
            // 0.6 leaves 0.1 and fails.
            for (const glm::vec3 v : {a, b, c}) EXPECT_LE(glm::length(glm::max(glm::abs(v) - 0.5f, glm::vec3(0))), 1e-5f);
        }
    }
}
