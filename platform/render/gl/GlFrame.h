#pragma once
// What the renderer gathers from a scene for one frame; shared by its passes.
#include <array>
#include <vector>

#include "camera/Camera.h"
#include "render/MeshRenderer.h"
#include "render/gl/GlRenderer.h"

namespace engine {

struct GlRenderer::Frame {
    const Camera* camera = nullptr;
    glm::vec3 cameraPos{0}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    glm::mat4 view{1}, proj{1}, viewProj{1};
    EnvironmentSettings env;
    glm::vec3 lightDir{0.3f, 0.8f, 0.4f};  // towards the light
    glm::vec3 lightColor{1};
    bool shadows = false;
    float shadowDistance = 60;
    glm::mat4 lightViewProj{1};
    std::array<std::vector<Instance>, 5> instances;
    std::array<std::vector<Instance>, 5> casters;
    std::vector<Instance> decals;
    std::vector<ParticleInstance> particles;
    std::vector<const TextLabel3D*> labels;
};

}  // namespace engine
