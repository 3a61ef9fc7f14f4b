#pragma once
// Benchmarks only: kinematic boxes crossing static trigger boxes, built and
// stepped with plain Bullet calls and configured as PhysicsWorld configures
// its own world. It measures what Bullet costs without our layer around it.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {

class BulletCrossingBaseline {
public:
    BulletCrossingBaseline(const std::vector<glm::vec3>& volumes, glm::vec3 volumeSize, const std::vector<glm::vec3>& movers,
                           glm::vec3 moverSize);
    ~BulletCrossingBaseline();

    void placeMover(size_t index, glm::vec3 position);
    void step(float dt);
    // Pairs in touch after the last step, to check that both worlds do the same work.
    size_t touchingPairs() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace engine
