#include "render/Primitives.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr int kRoundSegments = 12;

struct Builder {
    std::vector<MeshVertex> v;
    // Counter-clockwise seen from outside; the normal comes from the winding.
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len < 1e-9f) return;
        n /= len;
        v.push_back({a, n});
        v.push_back({b, n});
        v.push_back({c, n});
    }
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        tri(a, b, c);
        tri(a, c, d);
    }
};

// The frame is left-handed (x right, y up, z forward); a face is wound
// clockwise seen from outside in these coordinates, which the renderer
// treats as front-facing.
std::vector<MeshVertex> box() {
    Builder b;
    const float h = 0.5f;
    b.quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // back (-z)
    b.quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});      // front (+z)
    b.quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});  // left
    b.quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // right
    b.quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // top
    b.quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // bottom
    return b.v;
}

std::vector<MeshVertex> wedge() {
    Builder b;
    const float h = 0.5f;
    b.quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // back wall
    b.quad({-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, -h});    // slope
    b.quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // bottom
    b.tri({-h, -h, -h}, {-h, -h, h}, {-h, h, -h});               // left side
    b.tri({h, -h, -h}, {h, h, -h}, {h, -h, h});                  // right side
    return b.v;
}

std::vector<MeshVertex> cylinder() {
    Builder b;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < kRoundSegments; ++i) {
        const float a0 = glm::two_pi<float>() * i / kRoundSegments;
        const float a1 = glm::two_pi<float>() * (i + 1) / kRoundSegments;
        const glm::vec3 p0(r * std::cos(a0), 0, r * std::sin(a0));
        const glm::vec3 p1(r * std::cos(a1), 0, r * std::sin(a1));
        const glm::vec3 up(0, h, 0);
        b.quad(p0 - up, p0 + up, p1 + up, p1 - up);
        b.tri(up, p1 + up, p0 + up);
        b.tri(-up, p0 - up, p1 - up);
    }
    return b.v;
}

std::vector<MeshVertex> sphere() {
    Builder b;
    const int rings = kRoundSegments / 2;
    auto point = [](int ring, int seg) {
        const float theta = glm::pi<float>() * ring / (kRoundSegments / 2);  // 0 at the top
        const float phi = glm::two_pi<float>() * seg / kRoundSegments;
        return 0.5f * glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < kRoundSegments; ++s) {
            const glm::vec3 a = point(r, s), c = point(r + 1, s), d = point(r + 1, s + 1), e = point(r, s + 1);
            // Wound so the normal points away from the centre, as on every other face.
            for (const auto& t : {std::array<glm::vec3, 3>{a, e, d}, std::array<glm::vec3, 3>{a, d, c}}) {
                if (glm::dot(glm::cross(t[1] - t[0], t[2] - t[0]), t[0] + t[1] + t[2]) >= 0)
                    b.tri(t[0], t[1], t[2]);
                else
                    b.tri(t[0], t[2], t[1]);
            }
        }
    return b.v;
}

std::vector<MeshVertex> plane() {
    Builder b;
    const float h = 0.5f;
    b.quad({-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
    return b.v;
}

}  // namespace

const std::vector<MeshVertex>& primitiveMesh(PrimitiveShape shape) {
    static const std::array<std::vector<MeshVertex>, 5> meshes = {box(), cylinder(), sphere(), wedge(), plane()};
    return meshes.at(static_cast<size_t>(shape));
}

}  // namespace engine
