/*
 * Turns a draw list into GL calls on the current context. render gathers the list and hands it to
 * draw, which uploads the still instances when their version has changed, fills the shadow map,
 * and then draws world, labels and interface over one another in that order. The primitive meshes
 * and the decal quad share a vertex layout whose per-instance slots 2 to 7 are aimed at a buffer
 * just before drawing. Buffers, vertex arrays and the shadow map are made up front, while shader
 * programs are built on first use.
 */
#include "render/gl/GlRenderer.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "camera/Camera.h"
#include "particles/ParticleSystem.h"
#include "render/MeshRenderer.h"
#include "render/Primitives.h"
#include "render/RoadStrip.h"
#include "scene/Scene.h"

namespace engine {
namespace {

// Compares the characters of the names, not the pointers. The reference points into a static
// table, so it outlives the call, and the search runs only when a program has to be built.
const gl::ShaderSource& source(const char* name) {
    for (const auto& s : gl::shaderSources())
        if (std::string_view(s.name) == name) return s;
    throw std::runtime_error(std::string("no shader named ") + name);
}

}  // namespace


GlRenderer::GlRenderer(const std::filesystem::path& fontFile) : fontFile_(fontFile) { createGlObjects(); }

GlRenderer::~GlRenderer() { deleteGlObjects(); }

// Once a context is lost its ids mean nothing, and a new context may hand out the same numbers for
// other objects, so they are forgotten instead of deleted. Either way the ids end at zero.
// rebuildGlObjects must run before the next draw, because texts_ stays null until then.
void GlRenderer::dropGlObjects(bool contextLost) {
    if (contextLost) {
        for (gl::Program& p : programs_) p.forget();
        if (texts_) texts_->forgetTextures();
    } else {
        deleteGlObjects();
    }
    // forget only zeroes the id. Assigning an empty Program also clears the cached uniform
    // locations, which belonged to the old program and may differ in the next one.
    for (gl::Program& p : programs_) p = gl::Program();
    texts_.reset();
    shapes_ = {};
    decalQuad_ = {};
    stillUploaded_ = false;
    instanceBuffer_ = stillBuffer_ = particleVao_ = particleCorners_ = particleBuffer_ = quadVao_ = quadBuffer_ = emptyVao_ = 0;
    shadowFbo_ = shadowTexture_ = 0;
}

void GlRenderer::rebuildGlObjects() { createGlObjects(); }

gl::Program& GlRenderer::program(Shader which) {
    // Compiling is a good part of a software renderer's start-up: only what a frame draws is built.
    static constexpr const char* kNames[] = {"lit", "shadow", "sky", "particle", "text", "ui"};
    // The enum value indexes both kNames and programs_, so the names must stay in the order of
    // Shader. A slot emptied by dropGlObjects counts as not built, so its program is compiled
    // again when next asked for.
    gl::Program& p = programs_[static_cast<size_t>(which)];
    if (!p.built()) {
        p = gl::Program(source(kNames[static_cast<size_t>(which)]), gl::currentTarget());
        ++programBuilds_;
    }
    return p;
}

// Overwrites the stored ids without deleting what they named, so it may run only on a new renderer
// or after dropGlObjects.
void GlRenderer::createGlObjects() {
    texts_ = std::make_unique<gl::TextCache>(fontFile_);

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &stillBuffer_);
    // The new buffer holds no data, so the next uploadStill must fill it even if the version is
    // the one last seen.
    stillUploaded_ = false;
    auto makeMesh = [&](const std::vector<MeshVertex>& verts) {
        Mesh m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(glm::vec3)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Slots 2 to 5 take the model matrix columns, 6 the colour and 7 the parameters. A divisor
        // of 1 advances them once per instance instead of once per vertex. Their pointers are left
        // to pointInstances, since the source buffer changes between draws.
        for (int i = 0; i < 6; ++i) {
            glEnableVertexAttribArray(static_cast<GLuint>(2 + i));
            glVertexAttribDivisor(static_cast<GLuint>(2 + i), 1);
        }
        m.vertexCount = static_cast<GLsizei>(verts.size());
        return m;
    };
    // The index in shapes_ is the PrimitiveShape value, and the draw list's per-shape arrays are
    // read with the same index.
    for (int s = 0; s < 5; ++s) shapes_[static_cast<size_t>(s)] = makeMesh(primitiveMesh(static_cast<PrimitiveShape>(s)));
    // A decal is the unit quad in x-y facing -z.
    const std::vector<MeshVertex> quad = {{{-0.5f, -0.5f, 0}, {0, 0, -1}}, {{-0.5f, 0.5f, 0}, {0, 0, -1}}, {{0.5f, 0.5f, 0}, {0, 0, -1}},
                                          {{-0.5f, -0.5f, 0}, {0, 0, -1}}, {{0.5f, 0.5f, 0}, {0, 0, -1}}, {{0.5f, -0.5f, 0}, {0, 0, -1}}};
    decalQuad_ = makeMesh(quad);

    // Ordered as a triangle strip and centred on zero, so the shader can scale the corners about
    // the particle's centre.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleCorners_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glEnableVertexAttribArray(1);
    // Reads a DrawParticle as two consecutive vec4s, centre with size and then colour. Its fields
    // must keep that order and packing.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(DrawParticle), reinterpret_cast<void*>(0));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawParticle), reinterpret_cast<void*>(sizeof(glm::vec4)));
    glVertexAttribDivisor(2, 1);

    // Corners from 0 to 1, because the text and interface shaders start at uOrigin and walk along
    // two axes from there.
    const float unit[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadBuffer_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(unit), unit, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // The sky triangle takes its corners from gl_VertexID, but a core profile still demands a
    // bound vertex array for the draw.
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the result of testing a reference depth against the
    // stored one: 1 where the reference is not farther, 0 where it is. The sampler2DShadow in the
    // lit shader depends on this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has depth alone, so colour output is switched off; desktop GL 3.3 would
    // otherwise call it incomplete for want of a colour attachment.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The context that owns the objects must be current. GL ignores ids of zero, so the destructor can
// run this after dropGlObjects as well. The ids are not reset here; dropGlObjects does that.
void GlRenderer::deleteGlObjects() {
    for (gl::Program& p : programs_) p = gl::Program();
    texts_.reset();
    for (Mesh* m : {&shapes_[0], &shapes_[1], &shapes_[2], &shapes_[3], &shapes_[4], &decalQuad_}) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
    }
    GLuint buffers[] = {instanceBuffer_, stillBuffer_, particleCorners_, particleBuffer_, quadBuffer_};
    glDeleteBuffers(5, buffers);
    GLuint vaos[] = {particleVao_, quadVao_, emptyVao_};
    glDeleteVertexArrays(3, vaos);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
}

// The pointers are stored in the bound vertex array, so the caller must bind the mesh first. The
// matrix has to lie at the start of DrawInstance: its third column, i = 2, is read 32 bytes into
// the instance and goes to slot 4.
void GlRenderer::pointInstances(GLuint buffer, size_t base) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const size_t at = base * sizeof(DrawInstance);
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(static_cast<GLuint>(2 + i), 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<void*>(at + sizeof(glm::vec4) * static_cast<size_t>(i)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance), reinterpret_cast<void*>(at + offsetof(DrawInstance, color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance), reinterpret_cast<void*>(at + offsetof(DrawInstance, params)));
}

void GlRenderer::drawInstanced(const Mesh& mesh, const std::vector<DrawInstance>& instances) {
    if (instances.empty()) return;
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Replacing the whole storage lets one buffer serve successive draws, since GL keeps the old
    // contents alive for draws already issued.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(DrawInstance)), instances.data(), GL_STREAM_DRAW);
    // Needed on each call, because drawRanges may have left this same vertex array pointing into
    // stillBuffer_.
    pointInstances(instanceBuffer_, 0);
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertexCount, static_cast<GLsizei>(instances.size()));
    ++stats_.drawCalls;
    stats_.triangles += mesh.vertexCount / 3 * static_cast<int>(instances.size());
}

void GlRenderer::drawRanges(const Mesh& mesh, GLuint buffer, size_t base, const std::vector<InstanceRange>& ranges) {
    if (ranges.empty()) return;
    glBindVertexArray(mesh.vao);
    // GL ES 3.0 has no base instance: the attributes start at the range instead.
    for (const InstanceRange& r : ranges) {
        // A range's first is relative to base: with base 100, first 5 and count 3, instances 105
        // to 107 are drawn. Each range costs a draw call of its own.
        pointInstances(buffer, base + r.first);
        glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertexCount, static_cast<GLsizei>(r.count));
        ++stats_.drawCalls;
        stats_.triangles += mesh.vertexCount / 3 * static_cast<int>(r.count);
    }
}

// Packs the still instances into one buffer and remembers where each shape's block starts, counted
// in instances. If the first two shapes have 2 and 3 meshes, their blocks start at 0 and 2, and
// the third at 5. Casters follow after the last mesh block. Nothing is sent while the version
// stays the same.
void GlRenderer::uploadStill(const StillInstances& still) {
    if (stillUploaded_ && still.version == stillVersion_) return;
    size_t total = 0;
    for (size_t s = 0; s < kPrimitiveShapeCount; ++s) {
        stillMeshAt_[s] = total;
        total += still.meshes[s].size();
    }
    for (size_t s = 0; s < kPrimitiveShapeCount; ++s) {
        stillCasterAt_[s] = total;
        total += still.casters[s].size();
    }
    glBindBuffer(GL_ARRAY_BUFFER, stillBuffer_);
    // Reserves the full size without data, and at least one instance so that the buffer has
    // storage even for an empty scene. The blocks are then filled in one by one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(total, 1) * sizeof(DrawInstance)), nullptr, GL_STATIC_DRAW);
    auto put = [](size_t at, const std::vector<DrawInstance>& v) {
        if (!v.empty())
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(DrawInstance)),
                            static_cast<GLsizeiptr>(v.size() * sizeof(DrawInstance)), v.data());
    };
    for (size_t s = 0; s < kPrimitiveShapeCount; ++s) {
        put(stillMeshAt_[s], still.meshes[s]);
        put(stillCasterAt_[s], still.casters[s]);
    }
    stillVersion_ = still.version;
    stillUploaded_ = true;
}

void GlRenderer::render(Scene& scene) {
    gatherDrawList(scene, list_);
    for (const auto& gather : gatherers_) gather(scene, list_);
    draw(list_, scene.runtime().input().screenSize());
}

void GlRenderer::draw(const DrawList& f, glm::vec2 screen) {
    stats_ = {};
    stats_.objects = f.meshRenderers;
    viewport_ = glm::ivec2(screen);
    // Both the shadow pass and the world pass draw ranges of the still buffer, so it must be up to
    // date before either runs.
    if (f.hasCamera) uploadStill(f.still);
    if (f.hasCamera && f.shadows) shadowPass(f);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewport_.x, viewport_.y);
    glDepthMask(GL_TRUE);
    glClearColor(f.env.fogColor.r, f.env.fogColor.g, f.env.fogColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Cleared even when there is no camera, so placedLabels does not go on reporting an earlier
    // frame's labels.
    placedLabels_.clear();
    if (f.hasCamera) {
        worldPass(f);
        labelPass(f);
    }
    uiPass(f, screen);
    texts_->endFrame();
    glBindVertexArray(0);
}

void GlRenderer::shadowPass(const DrawList& f) {
    // Kept for worldPass, which must project with the same matrix to find a point in the map. With
    // shadows off an older matrix remains, but uShadowOn then makes the shader skip the lookup.
    lightViewProj_ = f.lightViewProj;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // glClear obeys the depth mask, and worldPass turns depth writes off, so they must be back on
    // before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more so on steep slopes, so that lit surfaces
    // do not shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    gl::Program& shadow = program(Shader::Shadow);
    shadow.use();
    shadow.set("uLightViewProj", lightViewProj_);
    for (size_t s = 0; s < kPrimitiveShapeCount; ++s) {
        drawRanges(shapes_[s], stillBuffer_, stillCasterAt_[s], f.stillCasters[s]);
        drawInstanced(shapes_[s], f.casters[s]);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::worldPass(const DrawList& f) {
    // Sky first, behind everything.
    glDisable(GL_DEPTH_TEST);
    // The depth buffer keeps its cleared value under the sky, so world geometry drawn later passes
    // the depth test over it.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    gl::Program& sky = program(Shader::Sky);
    sky.use();
    sky.set("uInvViewProj", glm::inverse(f.viewProj));
    sky.set("uSkyTop", glm::vec3(f.env.skyTop));
    sky.set("uSkyHorizon", glm::vec3(f.env.skyHorizon));
    sky.set("uFogColor", glm::vec3(f.env.fogColor));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Our frame is left-handed, so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    gl::Program& lit = program(Shader::Lit);
    lit.use();
    lit.set("uViewProj", f.viewProj);
    lit.set("uLightViewProj", lightViewProj_);
    // The shader takes dot products with this vector without normalizing it, so it must have unit
    // length here.
    lit.set("uLightDir", glm::normalize(f.lightDir));
    lit.set("uLightColor", f.lightColor);
    lit.set("uAmbient", glm::vec3(f.env.ambient));
    lit.set("uSkyColor", glm::vec3(f.env.skyTop));
    lit.set("uCameraPos", f.cameraPos);
    lit.set("uFogColor", glm::vec3(f.env.fogColor));
    lit.set("uFogRange", glm::vec2(f.env.fogStart, f.env.fogEnd));
    lit.set("uShadowOn", f.shadows ? 1.0f : 0.0f);
    lit.set("uShadowTexel", glm::vec2(1.0f / kShadowMapSize));
    lit.set("uShadowMap", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    for (size_t s = 0; s < kPrimitiveShapeCount; ++s) {
        drawInstanced(shapes_[s], f.meshes[s]);  // the ground first
        drawRanges(shapes_[s], stillBuffer_, stillMeshAt_[s], f.stillMeshes[s]);
    }
    if (!f.lines.empty()) {
        // Lines are thin unlit beams: the box mesh serves, no shader of their own.
        lineBeams_.clear();
        for (const DrawLine& l : f.lines) {
            const glm::vec3 d = l.to - l.from;
            const float length = glm::length(d);
            // A segment of almost no length has no usable direction, and dividing by it would put
            // invalid numbers in the matrix.
            if (length < 1e-4f) continue;
            const glm::vec3 z = d / length;
            // Crossing with the up axis fails for a nearly vertical line, so the x axis steps in.
            // For a line from (0,0,0) to (0,0,4), z is (0,0,1), x is (1,0,0) and y is (0,1,0); the
            // beam is centred at (0,0,2) and its third column carries the full length of 4.
            const glm::vec3 x = glm::normalize(std::abs(z.y) > 0.99f ? glm::cross(glm::vec3(1, 0, 0), z) : glm::cross(glm::vec3(0, 1, 0), z));
            const glm::vec3 y = glm::cross(z, x);
            constexpr float kWidth = 0.12f;
            const glm::mat4 m(glm::vec4(x * kWidth, 0), glm::vec4(y * kWidth, 0), glm::vec4(d, 0), glm::vec4((l.from + l.to) * 0.5f, 1));
            // The leading 1 in the parameters marks the instance as unlit, so the beam keeps its
            // plain colour apart from fog.
            lineBeams_.push_back({m, l.color, {1, 0, 0, 0}});
        }
        drawInstanced(shapes_[static_cast<size_t>(PrimitiveShape::Box)], lineBeams_);
    }

    // Decals and particles blend over the world without hiding each other.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The negative offset pulls decals towards the camera in depth, so they win over the ground
    // they lie on. They still use the lit program, so they must be drawn before the particle
    // program is bound.
    glPolygonOffset(-1.0f, -4.0f);
    drawInstanced(decalQuad_, f.decals);
    glDisable(GL_POLYGON_OFFSET_FILL);

    if (!f.particles.empty()) {
        gl::Program& particles = program(Shader::Particle);
        particles.use();
        particles.set("uViewProj", f.viewProj);
        particles.set("uCameraRight", f.cameraRight);
        particles.set("uCameraUp", f.cameraUp);
        particles.set("uCameraPos", f.cameraPos);
        particles.set("uFogColor", glm::vec3(f.env.fogColor));
        particles.set("uFogRange", glm::vec2(f.env.fogStart, f.env.fogEnd));
        glBindVertexArray(particleVao_);
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.particles.size() * sizeof(DrawParticle)), f.particles.data(),
                     GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(f.particles.size()));
        ++stats_.drawCalls;
        stats_.triangles += 2 * static_cast<int>(f.particles.size());
    }
}

// The size comes from the last draw, and the pixels from whichever framebuffer is bound for
// reading, which draw sets to the default one.
std::vector<uint8_t> GlRenderer::readPixels(int& width, int& height) const {
    width = viewport_.x;
    height = viewport_.y;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom-up; images are top-down.
    std::vector<uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    // With a height of 3, output row 0 is copied from GL row 2, row 1 from row 1 and row 2 from
    // row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * stride], stride, &out[static_cast<size_t>(y) * stride]);
    return out;
}

}  // namespace engine
