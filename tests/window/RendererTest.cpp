// The GL renderer on a real context, desktop GL 3.3 and GL ES 3.0 alike
// (SDL's offscreen driver with Mesa's software renderer, no display needed):
// colours land where the scene puts them and a floating box shades the
// ground under it; each shader is built once, when first needed, and meshes
// kept still draw the same.
#include <gtest/gtest.h>

#include <SDL.h>
#include "compat/Gl.h"

#include "camera/Camera.h"
#include "render/MeshRenderer.h"
#include "render/gl/GlRenderer.h"
#include "support/PresentRuntime.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"
#include "window/Window.h"

using namespace engine;
using testing_support::PresentRuntime;
using testing_support::uiObject;

namespace {

// The parameter is the GL dialect; each TEST_P body runs once for every value in the suite
// instantiation at the end.
class Renderer : public ::testing::TestWithParam<GlApi> {
protected:
    Renderer() {
        // SDL reads its driver choice when video starts, so both variables are set in the
        // constructor, before a test body opens its window. The final 1 overwrites a value already
        // in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    }
    // Takes a point with its origin at the bottom-left, while the image holds rows from the top,
    // four bytes a pixel. In a 360 by 640 image, (10, 10) is row 629, so its red byte is at (629 *
    // 360 + 10) * 4 = 905800. The point must lie inside the image, as nothing checks it, and alpha
    // is dropped.
    glm::vec3 pixel(const std::vector<uint8_t>& img, int w, int h, glm::vec2 screen) {
        const int x = static_cast<int>(screen.x), y = h - 1 - static_cast<int>(screen.y);
        const uint8_t* p = &img[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        return glm::vec3(p[0], p[1], p[2]);
    }
};

MeshRenderer& box(Scene& s, const char* name, glm::vec3 at, glm::vec3 size, Color color, bool unlit = false) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(at);
    auto& r = o.addComponent<MeshRenderer>();
    r.size = size;
    r.setColor(color);
    r.unlit = unlit;
    return r;
}

}  // namespace

TEST_P(Renderer, DrawsTheWorldItsShadowsAndTheInterface) {
    WindowConfig config;
    config.width = 360;
    config.height = 640;
    config.api = GetParam();
    Window window(config);
    ASSERT_EQ(window.api(), GetParam());
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(version.find("OpenGL ES") != std::string::npos, GetParam() == GlApi::Es30) << version;

    // The order of these locals matters because they are destroyed in reverse: the runtime goes
    // first, then the renderer it calls, and last the window whose GL context the renderer draws
    // with.
    GlRenderer renderer(TRUCKGAME_FONT_FILE);
    EXPECT_EQ(renderer.programBuilds(), 0) << "shaders wait for a frame that needs them";
    PresentRuntime p;
    p.runtime().addStage(renderer);
    // No window events are pumped in this test, so the input is told the screen size by hand.
    p.input().setScreenSize(glm::vec2(window.drawableSize()));
    Camera* cam = nullptr;
    p.rt().activate([&](Scene& s) {
        auto& env = s.createObject("Env").addComponent<Environment>().settings;
        env.groundColor.a = 0;
        // The sampled points lie within about 17 units of the camera, far short of 500, so fog
        // doesn't tint the exact colours compared below.
        env.fogStart = 500;
        env.fogEnd = 600;
        GameObject& sun = s.createObject("Sun");
        sun.transform().setEulerAngles({90, 0, 0});  // straight down
        sun.addComponent<DirectionalLight>();
        GameObject& c = s.createObject("Camera");
        c.setTag("MainCamera");
        c.transform().setPosition({0, 10, -10});
        c.transform().lookAt({0, 0, 0});
        cam = &c.addComponent<Camera>();
        auto& ground = box(s, "Ground", {0, 0, 0}, {30, 1, 30}, {0.8f, 0.8f, 0.8f, 1});
        ground.shape = PrimitiveShape::Plane;
        // With the sun straight down, the shadow covers x from 2.25 to 3.75 on the ground. The
        // camera still sees (3, 0, 0): its sight line passes height 2 at z = -2, in front of the
        // box, whose near face is at z = -0.75.
        box(s, "Floating", {3, 2, 0}, {1.5f, 0.5f, 1.5f}, {0.2f, 0.2f, 0.9f, 1});
        box(s, "Lamp", {-3, 1, 3}, {1, 1, 1}, {1, 0, 0, 1}, true);
        GameObject& canvas = s.createObject("Canvas");
        canvas.addComponent<Canvas>();
        uiObject(s, "Badge", &canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0}).gameObject().addComponent<Image>().setColor(
            {0, 1, 0, 1});
    });
    p.rt().frames(1);
    int w = 0, h = 0;
    const auto img = renderer.readPixels(w, h);
    ASSERT_EQ(glm::ivec2(w, h), window.drawableSize());
    EXPECT_GT(renderer.lastFrame().drawCalls, 0);
    // Ground, Floating and Lamp; the badge belongs to the interface and isn't counted.
    EXPECT_EQ(renderer.lastFrame().objects, 3);

    EXPECT_EQ(pixel(img, w, h, glm::vec2(cam->worldToScreenPoint({-3, 1, 3}))), glm::vec3(255, 0, 0)) << "an unlit red lamp";
    EXPECT_EQ(pixel(img, w, h, {10, 10}), glm::vec3(0, 255, 0)) << "the badge in the bottom-left corner";
    const glm::vec3 shaded = pixel(img, w, h, glm::vec2(cam->worldToScreenPoint({3, 0, 0})));
    // The mirror image of the shaded point, equally far from the camera, so the shadow is what
    // sets the two apart.
    const glm::vec3 lit = pixel(img, w, h, glm::vec2(cam->worldToScreenPoint({-3, 0, 0})));
    for (int c = 0; c < 3; ++c) EXPECT_GT(lit[c], shaded[c] + 40) << "the ground under the floating box is in its shadow";
    EXPECT_EQ(renderer.programBuilds(), 4) << "shadow, sky, lit and interface: no particles, no texts";

    // Once the meshes have stood still they are drawn from the set uploaded once: the same picture.
    p.rt().frames(45);
    // An empty list shows that the boxes have left the per-frame path. Without this check, an
    // equal picture could come from drawing them the old way.
    ASSERT_EQ(renderer.lastList().meshes[static_cast<size_t>(PrimitiveShape::Box)].size(), 0u);
    // Compares the whole image byte for byte, so anything animated added to this scene would break
    // it.
    EXPECT_EQ(renderer.readPixels(w, h), img);
    EXPECT_EQ(renderer.programBuilds(), 4) << "none built twice";
    p.runtime().removeStage(renderer);
    p.runtime().scenes().unloadAll();
}

// The function names each instance, as in
// BothDialects/Renderer.DrawsTheWorldItsShadowsAndTheInterface/GLES30; gtest accepts just letters,
// digits and underscores there.
INSTANTIATE_TEST_SUITE_P(BothDialects, Renderer, ::testing::Values(GlApi::Desktop33, GlApi::Es30),
                         [](const auto& info) { return info.param == GlApi::Es30 ? std::string("GLES30") : std::string("GL33"); });
