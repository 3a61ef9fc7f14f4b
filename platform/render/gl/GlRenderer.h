#pragma once
// Draws a scene with OpenGL 3.3 core or OpenGL ES 3.0: the sky gradient, the
// shadowed and fogged low-poly world, ground decals, particles, text labels
// facing the camera and, on top, the user-interface canvases. It joins the
// frame as the render stage; the GL context must be current.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "render/gl/GlProgram.h"
#include "render/gl/TextCache.h"
#include "scene/Runtime.h"

namespace engine {

class Camera;
class Canvas;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int objects = 0;  // mesh renderers drawn
};

class GlRenderer final : public FrameStage {
public:
    static constexpr int kShadowMapSize = 2048;

    // Throws std::runtime_error if a shader does not build or the font cannot be opened.
    explicit GlRenderer(const std::filesystem::path& fontFile);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void render(Scene& scene) override;
    const RenderStats& lastFrame() const { return stats_; }

    // The frame just drawn, before it is shown: RGBA rows from the top.
    std::vector<uint8_t> readPixels(int& width, int& height) const;

private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 params;  // x: unlit, y: decal shape
    };
    struct ParticleInstance {
        glm::vec4 centerSize;
        glm::vec4 color;
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0;
        GLsizei vertexCount = 0;
    };
    struct Frame;

    void drawInstanced(const Mesh& mesh, const std::vector<Instance>& instances);
    void shadowPass(Frame& f);
    void worldPass(Frame& f);
    void labelPass(Frame& f);
    void uiPass(Scene& scene, glm::vec2 screen);
    void drawCanvasTree(const Transform& t, const glm::mat4& ortho);
    void drawQuad(gl::Program& p, const glm::mat4& viewProj, glm::vec3 origin, glm::vec3 axisX, glm::vec3 axisY);

    gl::Program lit_, shadow_, sky_, particle_, text_, ui_;
    std::array<Mesh, 5> shapes_{};
    Mesh decalQuad_;
    GLuint instanceBuffer_ = 0;
    GLuint particleVao_ = 0, particleCorners_ = 0, particleBuffer_ = 0;
    GLuint quadVao_ = 0, quadBuffer_ = 0;
    GLuint emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    std::unique_ptr<gl::TextCache> texts_;
    RenderStats stats_;
    glm::ivec2 viewport_{0};
};

}  // namespace engine
