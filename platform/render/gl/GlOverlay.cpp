// The renderer's overlay passes: text labels in the world, then the
// user-interface canvases on top of everything.
#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>
#include <cmath>

#include "render/gl/GlFrame.h"
#include "render/gl/GlRenderer.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"

namespace engine {

void GlRenderer::drawQuad(gl::Program& p, const glm::mat4& viewProj, glm::vec3 origin, glm::vec3 axisX, glm::vec3 axisY) {
    p.set("uViewProj", viewProj);
    p.set("uOrigin", origin);
    p.set("uAxisX", axisX);
    p.set("uAxisY", axisY);
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.drawCalls;
    stats_.triangles += 2;
}

void GlRenderer::labelPass(Frame& f) {
    if (f.labels.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    text_.use();
    text_.set("uGlyphs", 0);
    glActiveTexture(GL_TEXTURE0);
    const float pixelsPerUnitAtOne = static_cast<float>(viewport_.y) / (2 * std::tan(glm::radians(f.camera->fieldOfView) * 0.5f));
    for (const TextLabel3D* l : f.labels) {
        const glm::vec3 at = l->transform().position();
        const float depth = glm::dot(at - f.cameraPos, f.camera->transform().forward());
        if (depth <= f.camera->nearClipPlane) continue;
        // Rasterise at about the size it shows, in steps so a moving label reuses its texture.
        const float onScreen = l->fontSize * pixelsPerUnitAtOne / depth;
        const int px = std::clamp(static_cast<int>(std::round(onScreen / 4)) * 4, 8, 128);
        const gl::TextTexture* t = texts_->get(l->text(), px);
        if (!t) continue;
        const float unitsPerPixel = l->fontSize / static_cast<float>(px);
        const glm::vec3 right = l->faceCamera ? f.cameraRight : l->transform().right();
        const glm::vec3 up = l->faceCamera ? f.cameraUp : l->transform().up();
        const glm::vec3 ax = right * (static_cast<float>(t->width) * unitsPerPixel);
        const glm::vec3 ay = up * (static_cast<float>(t->height) * unitsPerPixel);
        text_.set("uColor", l->color());
        text_.set("uOutline", l->outlineColor);
        glBindTexture(GL_TEXTURE_2D, t->texture);
        drawQuad(text_, f.viewProj, at - ax * 0.5f - ay * 0.5f, ax, ay);
    }
}

void GlRenderer::uiPass(Scene& scene, glm::vec2 screen) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : scene.findObjectsOfType<Canvas>()) {
        const Transform* p = c->transform().parent();
        if (c->enabled() && !(p && p->gameObject().getComponentInParent<Canvas>())) canvases.push_back(c);
    }
    if (canvases.empty()) return;
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const glm::mat4 ortho = glm::orthoLH_NO(0.0f, screen.x, 0.0f, screen.y, -1000.0f, 1000.0f);
    for (Canvas* c : canvases) drawCanvasTree(c->transform(), ortho);
}

void GlRenderer::drawCanvasTree(const Transform& t, const glm::mat4& ortho) {
    const GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    if (const RectTransform* r = o.getComponent<RectTransform>()) {
        const glm::vec2 mn = r->rectMin(), size = r->size();
        const glm::vec3 origin = t.transformPoint(glm::vec3(mn, 0));
        const glm::vec3 ax = t.transformPoint(glm::vec3(mn.x + size.x, mn.y, 0)) - origin;
        const glm::vec3 ay = t.transformPoint(glm::vec3(mn.x, mn.y + size.y, 0)) - origin;
        const float scale = std::abs(t.lossyScale().y);  // canvas units to pixels
        for (const auto& c : o.components()) {
            if (!c->enabled() || c->isBeingDestroyed()) continue;
            if (const auto* img = dynamic_cast<const Image*>(c.get())) {
                const Color col = img->drawColor();
                if (col.a <= 0) continue;
                ui_.use();
                ui_.set("uColor", col);
                const glm::vec2 px(glm::length(ax), glm::length(ay));
                ui_.set("uSize", px);
                ui_.set("uRadius", std::min(img->cornerRadius * scale, std::min(px.x, px.y) * 0.5f));
                drawQuad(ui_, ortho, origin, ax, ay);
            } else if (const auto* txt = dynamic_cast<const Text*>(c.get())) {
                const Color col = txt->drawColor();
                const int px = static_cast<int>(std::round(txt->fontSize * scale));
                const gl::TextTexture* tex = col.a > 0 ? texts_->get(txt->text(), px) : nullptr;
                if (!tex) continue;
                // Shrink a text that does not fit its rectangle, never grow it.
                const float boxW = glm::length(ax), boxH = glm::length(ay);
                const float fit = std::min({1.0f, boxW / static_cast<float>(tex->width), boxH / static_cast<float>(tex->height)});
                const glm::vec3 dx = glm::normalize(ax) * (static_cast<float>(tex->width) * fit);
                const glm::vec3 dy = glm::normalize(ay) * (static_cast<float>(tex->height) * fit);
                const float slack = boxW - glm::length(dx);
                const float alignX = txt->alignment == TextAlign::Left ? 0.0f : txt->alignment == TextAlign::Center ? 0.5f : 1.0f;
                const glm::vec3 at = origin + glm::normalize(ax) * (slack * alignX) + glm::normalize(ay) * ((boxH - glm::length(dy)) * 0.5f);
                text_.use();
                text_.set("uGlyphs", 0);
                text_.set("uColor", col);
                text_.set("uOutline", txt->outlineColor);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, tex->texture);
                drawQuad(text_, ortho, at, dx, dy);
            }
        }
    }
    for (const Transform* c : t.children()) drawCanvasTree(*c, ortho);
}

}  // namespace engine
