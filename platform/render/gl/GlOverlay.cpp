// The renderer's overlay passes: text labels in the world, then the
// user-interface canvases on top of everything.
#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>
#include <cmath>

#include "render/gl/GlRenderer.h"

namespace engine {

// Draws with whichever program is current, so the caller has to call `use()` on `p` first. The
// strip of four vertices makes the two triangles counted below.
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

void GlRenderer::labelPass(const DrawList& f) {
    if (f.labels.empty()) return;
    glEnable(GL_DEPTH_TEST);
    // Labels are tested against the world's depth but write none, so the transparent parts of one
    // quad cannot hide another label behind it.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    gl::Program& text = program(Shader::Text);
    text.use();
    text.set("uGlyphs", 0);
    glActiveTexture(GL_TEXTURE0);
    // Pixels covered by one world unit at depth 1: a viewport 1080 high with a 60 degree view
    // gives about 935.
    const float pixelsPerUnitAtOne = static_cast<float>(viewport_.y) / (2 * std::tan(glm::radians(f.fieldOfView) * 0.5f));
    for (const DrawLabel& l : f.labels) {
        const float depth = glm::dot(l.position - f.cameraPos, f.cameraForward);
        // Besides hiding labels behind the camera, this keeps the division by depth below away
        // from zero for a near clip of 0 or more.
        if (depth <= f.nearClip) continue;
        // Rasterise at about the size it shows, in steps so a moving label reuses its texture.
        const float onScreen = l.fontSize * pixelsPerUnitAtOne / depth;
        // A font size of 0.5 at depth 10 in that view shows at about 47 pixels and is rasterised
        // at 48.
        const int px = std::clamp(static_cast<int>(std::round(onScreen / 4)) * 4, 8, 128);
        const gl::TextTexture* t = texts_->get(*l.text, px);
        if (!t) continue;
        const PlacedLabel placed = placeLabel(l, {t->width, t->height}, px, f, glm::vec2(viewport_));
        placedLabels_.push_back(placed);
        text.set("uColor", l.color);
        text.set("uOutline", l.outline);
        glBindTexture(GL_TEXTURE_2D, t->texture);
        drawQuad(text, f.viewProj, placed.origin, placed.axisX, placed.axisY);
    }
}

void GlRenderer::uiPass(const DrawList& f, glm::vec2 screen) {
    if (f.ui.empty()) return;
    // Without a depth test the list's order decides what covers what, so later elements land on
    // top.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const glm::mat4 ortho = glm::orthoLH_NO(0.0f, screen.x, 0.0f, screen.y, -1000.0f, 1000.0f);
    for (const DrawUiElement& e : f.ui) {
        if (e.kind == DrawUiElement::Kind::Image) {
            gl::Program& ui = program(Shader::Ui);
            ui.use();
            ui.set("uColor", e.color);
            // The size is passed in pixels, the unit of the corner radius.
            ui.set("uSize", glm::vec2(glm::length(e.axisX), glm::length(e.axisY)));
            ui.set("uRadius", e.cornerRadius);
            drawQuad(ui, ortho, e.origin, e.axisX, e.axisY);
            continue;
        }
        const gl::TextTexture* tex = texts_->get(*e.text, e.fontPixels);
        if (!tex) continue;
        // Shrink a text that does not fit its rectangle, never grow it.
        const float boxW = glm::length(e.axisX), boxH = glm::length(e.axisY);
        // A text of 200 by 40 in a box of 100 by 50 gets 0.5 and is drawn at 100 by 20.
        const float fit = std::min({1.0f, boxW / static_cast<float>(tex->width), boxH / static_cast<float>(tex->height)});
        const glm::vec3 dx = glm::normalize(e.axisX) * (static_cast<float>(tex->width) * fit);
        const glm::vec3 dy = glm::normalize(e.axisY) * (static_cast<float>(tex->height) * fit);
        const float slack = boxW - glm::length(dx);
        const float alignX = e.align == TextAlign::Left ? 0.0f : e.align == TextAlign::Center ? 0.5f : 1.0f;
        // Alignment shares out only the spare width: a text 60 wide in a box of 100 starts at 0,
        // 20 or 40. Vertically it is always centred.
        const glm::vec3 at = e.origin + glm::normalize(e.axisX) * (slack * alignX) + glm::normalize(e.axisY) * ((boxH - glm::length(dy)) * 0.5f);
        // The program is chosen anew for each element because images and texts may alternate in
        // the list.
        gl::Program& text = program(Shader::Text);
        text.use();
        text.set("uGlyphs", 0);
        text.set("uColor", e.color);
        text.set("uOutline", e.outline);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex->texture);
        drawQuad(text, ortho, at, dx, dy);
    }
}

}  // namespace engine
