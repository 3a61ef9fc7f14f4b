#pragma once
// Draws a frame's draw list (render/DrawList.h) with OpenGL 3.3 core or
// OpenGL ES 3.0: the sky gradient, the shadowed and fogged low-poly world,
// ground decals, particles, text labels facing the camera, lines and, on top,
// the user-interface canvases. It joins the frame as the render stage: it
// gathers the scene's list, lets its gatherers add to it, and draws it. The GL
// context must be current.
#include "compat/Gl.h"
#include <glm/glm.hpp>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "render/DrawList.h"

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
    static constexpr int kShadowMapSize = engine::kShadowMapSize;

    // Throws std::runtime_error if the font cannot be opened. Each shader is
    // built when a frame first needs it (a scene without particles never
    // builds theirs), once per context; one that does not build throws then.
    explicit GlRenderer(const std::filesystem::path& fontFile);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void render(Scene& scene) override;
    void draw(const DrawList& list, glm::vec2 screen);
    const RenderStats& lastFrame() const { return stats_; }
    // Shader programs built on this renderer so far, over every context.
    int programBuilds() const { return programBuilds_; }
    const DrawList& lastList() const { return list_; }
    // The world's text labels as the last frame drew them, on its screen.
    const std::vector<PlacedLabel>& placedLabels() const { return placedLabels_; }
    // Adds to every frame's list after the scene's own (the debug overlay).
    void addGatherer(std::function<void(Scene&, DrawList&)> gather) { gatherers_.push_back(std::move(gather)); }

    // Losing the GL context (a phone going to the background): every buffer,
    // texture and program goes, and is made again on the new context. With
    // `contextLost` the old objects are forgotten, as they died with it;
    // otherwise they are deleted on the current context first.
    void dropGlObjects(bool contextLost = false);
    void rebuildGlObjects();

    // The frame just drawn, before it is shown: RGBA rows from the top.
    std::vector<uint8_t> readPixels(int& width, int& height) const;

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0;
        GLsizei vertexCount = 0;
    };

    void drawInstanced(const Mesh& mesh, const std::vector<DrawInstance>& instances);
    // Draws `ranges` of the instances in `buffer` that start at instance `base`.
    void drawRanges(const Mesh& mesh, GLuint buffer, size_t base, const std::vector<InstanceRange>& ranges);
    void pointInstances(GLuint buffer, size_t base);
    void uploadStill(const StillInstances& still);
    void shadowPass(const DrawList& f);
    void worldPass(const DrawList& f);
    void labelPass(const DrawList& f);
    void uiPass(const DrawList& f, glm::vec2 screen);
    void drawQuad(gl::Program& p, const glm::mat4& viewProj, glm::vec3 origin, glm::vec3 axisX, glm::vec3 axisY);

    enum class Shader { Lit, Shadow, Sky, Particle, Text, Ui };
    gl::Program& program(Shader which);

    void createGlObjects();
    void deleteGlObjects();

    std::filesystem::path fontFile_;
    std::array<gl::Program, 6> programs_;
    int programBuilds_ = 0;
    std::array<Mesh, 5> shapes_{};
    Mesh decalQuad_;
    GLuint instanceBuffer_ = 0;
    // The still instances as last uploaded: every shape's meshes, then every shape's casters.
    GLuint stillBuffer_ = 0;
    uint64_t stillVersion_ = 0;
    bool stillUploaded_ = false;
    std::array<size_t, kPrimitiveShapeCount> stillMeshAt_{}, stillCasterAt_{};
    GLuint particleVao_ = 0, particleCorners_ = 0, particleBuffer_ = 0;
    GLuint quadVao_ = 0, quadBuffer_ = 0;
    GLuint emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    std::unique_ptr<gl::TextCache> texts_;
    RenderStats stats_;
    glm::ivec2 viewport_{0};
    DrawList list_;
    std::vector<PlacedLabel> placedLabels_;
    std::vector<std::function<void(Scene&, DrawList&)>> gatherers_;
    std::vector<DrawInstance> lineBeams_;
    glm::mat4 lightViewProj_{1};
};

}  // namespace engine
