// Culling of the draw list: a mesh wholly outside the view is left out, one
// partly inside is drawn; shadow casters are kept by the light's view, so one
// just beside the screen still throws its shadow in; and the meshes that stand
// still are kept in a set built once, which follows any change of its members.
#include <gtest/gtest.h>

#include <algorithm>

#include "camera/Camera.h"
#include "render/DrawList.h"
#include "render/MeshRenderer.h"
#include "support/PresentRuntime.h"

using namespace engine;

namespace {

constexpr auto kBox = static_cast<size_t>(PrimitiveShape::Box);

// On a 1080x1920 screen a camera at the origin looking along +z with a 60°
// vertical view sees, 20 m ahead, x within ±6.5 and y within ±11.5. Still
// meshes are culled by patches of ground 24 m wide: one out of view in the
// patch of one in view is drawn with it (the GPU clips it), a patch out of
// view is not drawn at all.
struct CullCase {
    const char* name;
    glm::vec3 position, size;
    bool drawn;
    bool cellDrawn;  // kept still, it is culled with the others of its patch of ground
};
const CullCase kCullCases[] = {
    {"Ahead", {0, 0, 20}, {2, 2, 2}, true, true},
    {"Behind", {0, 0, -20}, {2, 2, 2}, false, false},
    {"PastTheLeftEdge", {-8.5f, 0, 20}, {2, 2, 2}, false, true},
    {"AcrossTheLeftEdge", {-7, 0, 20}, {2, 2, 2}, true, true},
    {"AcrossTheTopEdge", {0, 12, 20}, {2, 2, 2}, true, true},
    {"AboveTheTop", {0, 14, 20}, {2, 2, 2}, false, true},
    {"CentreOutsideReachingIn", {-30, 0, 20}, {60, 2, 2}, true, true},
    {"AcrossTheNearPlane", {0, 0, 0}, {2, 2, 2}, true, true},
    {"BeyondTheFarPlane", {0, 0, 520}, {2, 2, 2}, false, false},
};

void viewer(Scene& s, bool shadows) {
    GameObject& sun = s.createObject("Sun");
    sun.transform().setEulerAngles({50, 90, 0});  // the light comes from -x, shadows fall towards +x
    sun.addComponent<DirectionalLight>().shadows = shadows;
    GameObject& cam = s.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
}

MeshRenderer& cullBox(Scene& s, const char* name, glm::vec3 at, glm::vec3 size) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(at);
    auto& r = o.addComponent<MeshRenderer>();
    r.size = size;
    return r;
}

// The boxes a list draws in a pass, one by one or from the still set: their models.
std::vector<DrawInstance> drawnBoxes(const DrawList& f, bool casters) {
    std::vector<DrawInstance> out = casters ? f.casters[kBox] : f.meshes[kBox];
    const auto& still = casters ? f.still.casters[kBox] : f.still.meshes[kBox];
    for (const InstanceRange& r : casters ? f.stillCasters[kBox] : f.stillMeshes[kBox])
        out.insert(out.end(), still.begin() + r.first, still.begin() + r.first + r.count);
    return out;
}

bool drawsAt(const DrawList& f, glm::vec3 at, bool casters = false) {
    const auto list = drawnBoxes(f, casters);
    return std::any_of(list.begin(), list.end(), [&](const DrawInstance& i) { return glm::vec3(i.model[3]) == at; });
}

struct CullingScene {
    testing_support::PresentRuntime p;
    DrawList list;
    CullingScene() { p.input().setScreenSize({1080, 1920}); }
    void gather(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            p.rt().frames(1);
            gatherDrawList(*p.runtime().activeScene(), list);
        }
    }
};

// Long enough still for the renderers to join the kept set.
constexpr int kSettled = 40;

TEST(Culling, BoxesAgainstTheCameraMovingAndStill) {
    CullingScene fx;
    fx.p.rt().activate([](Scene& s) {
        viewer(s, false);
        for (const CullCase& c : kCullCases) cullBox(s, c.name, c.position, c.size);
    });
    fx.gather();
    for (const CullCase& c : kCullCases) EXPECT_EQ(drawsAt(fx.list, c.position), c.drawn) << c.name << ", just placed";
    fx.gather(kSettled);
    EXPECT_TRUE(fx.list.meshes[kBox].empty()) << "every box has stood still long enough to be kept";
    for (const CullCase& c : kCullCases) EXPECT_EQ(drawsAt(fx.list, c.position), c.cellDrawn) << c.name << ", kept still";
    EXPECT_EQ(fx.list.meshRenderers, static_cast<int>(std::size(kCullCases))) << "culled ones are still counted as shown";
}

TEST(Culling, ACasterBesideTheViewStillShadowsIt) {
    CullingScene fx;
    const glm::vec3 beside{-12, 3, 15}, far{-200, 3, 15};
    fx.p.rt().activate([&](Scene& s) {
        viewer(s, true);
        cullBox(s, "Beside", beside, {2, 6, 2});
        cullBox(s, "Far", far, {2, 6, 2});
    });
    for (const int frames : {1, kSettled}) {
        fx.gather(frames);
        EXPECT_FALSE(drawsAt(fx.list, beside)) << "off the screen";
        EXPECT_TRUE(drawsAt(fx.list, beside, true)) << "its shadow falls into the view";
        EXPECT_FALSE(drawsAt(fx.list, far, true)) << "outside the shadow map";
    }
}

TEST(Culling, TheStillSetIsBuiltOnceAndFollowsItsMembers) {
    CullingScene fx;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
    fx.p.rt().activate([&](Scene& s) {
        viewer(s, false);
        a = &cullBox(s, "A", {0, 0, 20}, {2, 2, 2});
        b = &cullBox(s, "B", {2, 0, 20}, {2, 2, 2});
        for (int i = 0; i < 40; ++i) cullBox(s, "Scenery", {static_cast<float>(i % 8) * 30 - 100, 0, static_cast<float>(i / 8) * 30}, {2, 2, 2});
    });
    fx.gather(kSettled);
    const uint64_t built = fx.list.still.version;
    fx.gather(kSettled);
    EXPECT_EQ(fx.list.still.version, built) << "nothing changed: nothing to upload again";

    a->transform().setPosition({0, 0, -20});  // out of view
    b->setColor({1, 0, 0, 1});
    fx.gather();
    EXPECT_FALSE(drawsAt(fx.list, {0, 0, 20}));
    const auto boxes = drawnBoxes(fx.list, false);
    const auto atB = std::find_if(boxes.begin(), boxes.end(), [](const DrawInstance& i) { return glm::vec3(i.model[3]) == glm::vec3(2, 0, 20); });
    ASSERT_NE(atB, boxes.end());
    EXPECT_EQ(atB->color, glm::vec4(1, 0, 0, 1)) << "a new colour shows";

    b->gameObject().setActive(false);
    fx.gather();
    EXPECT_FALSE(drawsAt(fx.list, {2, 0, 20})) << "a hidden member is no longer drawn";
}

}  // namespace
