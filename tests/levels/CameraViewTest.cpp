// The shipped camera rig in a real level: through the blend to the end view
// after a crash and at the finish, the truck stays in the picture on every frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "camera/Camera.h"
#include "camera/VirtualCamera.h"
#include "cargo/CargoGrid.h"
#include "cargo/LoadingArea.h"
#include "cargo/StoreExit.h"
#include "cargo/UnLoadingArea.h"
#include "core/PlayerController.h"
#include "core/SceneValues.h"
#include "core/PathFollower.h"
#include "hazards/FinishCol.h"
#include "render/DrawList.h"
#include "scene/Prefab.h"
#include "scene/Scene.h"
#include "support/GameUnderTest.h"

using namespace engine;
using State = game::PlayerController::PlayerState;

namespace {

class EndView : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(data);
        level = std::make_unique<testing_support::GameUnderTest>(data, 1);
        level->frames(1);
        player = level->scene().findObjectOfType<game::PlayerController>();
        brain = level->scene().findObjectOfType<CameraBrain>();
        ASSERT_TRUE(player && brain);
    }
    void TearDown() override {
        level.reset();
        std::filesystem::remove_all(data);
    }
    // Two seconds from now, every frame: the truck's cab and tail both on screen, in front of the camera.
    void expectTruckInPictureThroughTheBlend() {
        bool blended = false;
        for (int f = 0; f < 120; ++f) {
            level->frames(1);
            blended = blended || brain->isBlending();
            const Camera* camera = Camera::main(level->scene());
            const Transform& truck = player->transform();
            for (const float along : {-4.0f, 4.0f}) {
                const glm::vec3 p = camera->worldToScreenPoint(truck.position() + truck.forward() * along + glm::vec3(0, 1.5f, 0));
                const glm::vec2 screen = camera->pixelSize();
                ASSERT_GT(p.z, 0) << "frame " << f;
                ASSERT_TRUE(p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y)
                    << "frame " << f << ": " << (along > 0 ? "cab" : "tail") << " at " << p.x << ", " << p.y;
            }
        }
        EXPECT_TRUE(blended) << "the end view is reached by a blend";
    }

    std::filesystem::path data = std::filesystem::temp_directory_path() / ("truckgame-endview-" + std::to_string(::getpid()));
    std::unique_ptr<testing_support::GameUnderTest> level;
    game::PlayerController* player = nullptr;
    CameraBrain* brain = nullptr;
};

}  // namespace

TEST_F(EndView, AfterACrashTheTruckStaysInThePicture) {
    level->down(540, 1400);  // full throttle until a radar catches the truck
    for (int f = 0; f < 60 * 90 && player->playerstate != State::Died; ++f) level->frames(1);
    ASSERT_EQ(player->playerstate, State::Died);
    expectTruckInPictureThroughTheBlend();
}

TEST_F(EndView, AtTheFinishTheTruckStaysInThePicture) {
    level->down(540, 1400);
    level->frames(60 * 8);  // driving, the chase view behind the truck
    ASSERT_EQ(player->playerstate, State::Playing);
    player->playerstate = State::Finish;  // as the finish line sets it
    expectTruckInPictureThroughTheBlend();
}

// The chase view with a stack on the truck: the road 3 s ahead at top speed,
// and each radar and speed sign when it is that far ahead, are on the screen,
// not behind the stack and not under the interface, at every phone shape.
namespace road_ahead {

constexpr float kTopSpeed = 25;
constexpr float kAhead = 3 * kTopSpeed;
const glm::vec2 kShapes[] = {{1080, 1920}, {1080, 2340}, {1536, 2048}, {1280, 720}};

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }
bool inTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const float d1 = cross2(b - a, p - a), d2 = cross2(c - b, p - b), d3 = cross2(a - c, p - c);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

class RoadAhead : public ::testing::Test {
protected:
    void TearDown() override {
        level.reset();
        std::filesystem::remove_all(data);
    }

    // Level `number` with `load` pieces landed on the mount as loading lands them, the run under way.
    void open(int load, int number = 1) {
        level.reset();
        pieces.clear();
        std::filesystem::remove_all(data);
        level = std::make_unique<testing_support::GameUnderTest>(data, number);
        level->frames(1);
        player = level->scene().findObjectOfType<game::PlayerController>();
        follower = player->getComponent<game::PathFollower>();
        Transform& mount = player->CargoPoint->transform();
        const PrefabRef box = level->runtime().loader().prefab("CargoBox");
        for (int n = 1; n <= load; ++n) {
            GameObject* piece = instantiate(level->scene(), *box, mount.position());
            piece->transform().setParent(&mount);
            piece->transform().setLocalPosition(game::cargogrid::truckLanding(*game::cargogrid::truckSlot(97 - n), n));
            pieces.push_back(piece);
        }
        player->playerstate = State::Playing;  // the driving screen, standing still
        player->gameObject().setTag("Untagged");  // no hazard or zone acts on it while it stands about
    }

    // Puts the truck `distance` along its route and lets the view settle there.
    void standAt(float distance) {
        Transform& truck = player->transform();
        truck.setPosition(follower->pathSource->pointAtDistance(distance, EndOfPath::Stop));
        follower->OnPathChanged();
        level->frames(40, 1.0f / 20);  // 2 s: the view has settled
    }

    // Puts the truck `distance` along its route at once, with no frame run (no zone acts on it).
    void placeAt(float distance) {
        SplinePath& route = *follower->pathSource;
        player->transform().setPosition(route.pointAtDistance(distance, EndOfPath::Stop));
        player->transform().setRotation(route.rotationAtDistance(distance, EndOfPath::Stop));
    }

    // Whether `p` shows on the screen, in front of the stack and the interface; why not, if not.
    std::string hidden(glm::vec3 p) {
        DrawList list;
        gatherDrawList(level->scene(), list);
        const glm::vec2 screen = level->runtime().input().screenSize();
        auto project = [&](glm::vec3 w, glm::vec2& out) {
            const glm::vec4 c = list.viewProj * glm::vec4(w, 1);
            if (c.w <= 0) return false;
            out = (glm::vec2(c) / c.w * 0.5f + 0.5f) * screen;
            return true;
        };
        glm::vec2 at;
        if (!project(p, at)) return "behind the camera";
        if (at.x < 0 || at.x > screen.x || at.y < 0 || at.y > screen.y) return "off the screen at " + describe(at);
        for (const GameObject* piece : pieces) {
            const glm::mat4 model = piece->getComponent<MeshRenderer>()->modelMatrix();
            glm::vec2 c[8];
            for (int i = 0; i < 8; ++i)
                if (!project(glm::vec3(model * glm::vec4((i & 1) - 0.5f, ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f, 1)), c[i]))
                    return "a piece of the stack is behind the camera";
            // The box's outline is the union of its faces' outlines.
            static constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
            for (const auto& f : faces)
                if (inTriangle(at, c[f[0]], c[f[1]], c[f[2]]) || inTriangle(at, c[f[0]], c[f[2]], c[f[3]]))
                    return "behind the stack at " + describe(at);
        }
        for (const DrawUiElement& e : list.ui) {
            if (e.kind != DrawUiElement::Kind::Image || e.color.a < 0.5f) continue;
            const glm::vec2 lo = glm::min(glm::vec2(e.origin), glm::vec2(e.origin + e.axisX + e.axisY));
            const glm::vec2 hi = glm::max(glm::vec2(e.origin), glm::vec2(e.origin + e.axisX + e.axisY));
            if (at.x >= lo.x && at.x <= hi.x && at.y >= lo.y && at.y <= hi.y) return "under the interface at " + describe(at);
        }
        return "";
    }
    // The world box around every corner of `renderer`'s primitive.
    static std::pair<glm::vec3, glm::vec3> worldBox(const MeshRenderer& renderer) {
        const glm::mat4 model = renderer.modelMatrix();
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 c(model * glm::vec4((i & 1) - 0.5f, ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f, 1));
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        return {lo, hi};
    }
    static std::string describe(glm::vec2 p) { return std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)); }

    size_t checkRoadAhead();

    // At each shape, every point is seen.
    void expectSeen(const std::vector<std::pair<std::string, glm::vec3>>& points) {
        for (const glm::vec2 shape : kShapes) {
            level->runtime().input().setScreenSize(shape);
            level->frames(1);
            for (const auto& [what, p] : points)
                EXPECT_EQ(hidden(p), "") << what << " at " << shape.x << "x" << shape.y;
        }
    }

    std::filesystem::path data = std::filesystem::temp_directory_path() / ("truckgame-roadahead-" + std::to_string(::getpid()));
    std::unique_ptr<testing_support::GameUnderTest> level;
    game::PlayerController* player = nullptr;
    game::PathFollower* follower = nullptr;
    std::vector<GameObject*> pieces;
};

}  // namespace road_ahead

using road_ahead::RoadAhead;

TEST_F(RoadAhead, TheRoadThreeSecondsAheadAndTheNextRadarAndSignShowAtEveryLoad) {
    for (const int load : {0, 48, 96}) {
        SCOPED_TRACE("load " + std::to_string(load));
        open(load);
        EXPECT_GE(checkRoadAhead(), 4u) << "level 1's radar (camera, lamp and board) and its sign";
    }
}

// The same in every shipped level, with a full stack: its bends and every radar and sign.
class RoadAheadInLevel : public RoadAhead, public ::testing::WithParamInterface<int> {};

TEST_P(RoadAheadInLevel, TheRoadRadarsAndSignsShowOverAFullStack) {
    open(96, GetParam());
    checkRoadAhead();
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, RoadAheadInLevel, ::testing::Range(2, 20),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// Checks the road 3 s ahead on a straight stretch and a bend, then each radar
// (its camera, lamp and board) and speed sign from 3 s before it; says how many of those there were.
size_t RoadAhead::checkRoadAhead() {
    SplinePath& route = *follower->pathSource;
    for (const float from : {20.0f, 260.0f}) {
        standAt(from);
        const float d = follower->distance() + road_ahead::kAhead;
        const glm::vec3 mid = route.pointAtDistance(d, EndOfPath::Stop);
        const glm::vec3 side = route.rotationAtDistance(d, EndOfPath::Stop) * glm::vec3(3, 0, 0);
        expectSeen({{"the road 3 s ahead", mid}, {"its left lane", mid - side}, {"its right lane", mid + side}});
    }
    std::vector<std::pair<std::string, GameObject*>> things;
    for (game::RadarValue* radar : level->scene().objectsOfType<game::RadarValue>())
        for (const char* part : {"Camera", "Flash", "Board"})
            if (Transform* t = radar->transform().find(part)) things.push_back({radar->gameObject().name() + "'s " + part, &t->gameObject()});
    for (GameObject* root : level->scene().rootObjects())
        if (root->name().rfind("LimitSign", 0) == 0) things.push_back({root->name(), root});
    for (const auto& [what, thing] : things) {
        standAt(route.closestDistance(thing->transform().position()) - road_ahead::kAhead);
        expectSeen({{what, thing->transform().position()}});
    }
    return things.size();
}

// Every gate over the road (the dock's, the store's, its exit's, the finish
// line's) lets a full stack pass under it, from 20 units before it to 20 after.
TEST_F(RoadAhead, AFullStackPassesUnderEveryGate) {
    open(96);
    SplinePath& route = *follower->pathSource;
    int gates = 0;
    for (GameObject* root : level->scene().rootObjects()) {
        if (!root->getComponent<game::LoadingArea>() && !root->getComponent<game::UnLoadingArea>() &&
            !root->getComponent<game::StoreExit>() && !root->getComponent<game::FinishCol>())
            continue;
        ++gates;
        std::vector<MeshRenderer*> parts;
        for (MeshRenderer* r : level->scene().objectsOfType<MeshRenderer>())
            if (r->transform().isChildOf(root->transform())) parts.push_back(r);
        const float at = route.closestDistance(root->transform().position());
        for (float d = at - 20; d <= at + 20; d += 0.5f) {
            placeAt(d);
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (const GameObject* piece : pieces) {
                const auto [plo, phi] = worldBox(*piece->getComponent<MeshRenderer>());
                lo = glm::min(lo, plo);
                hi = glm::max(hi, phi);
            }
            for (const MeshRenderer* part : parts) {
                const auto [glo, ghi] = worldBox(*part);
                const bool overlap = glm::all(glm::lessThan(lo, ghi)) && glm::all(glm::lessThan(glo, hi));
                ASSERT_FALSE(overlap) << "the stack (top " << hi.y << ") hits " << root->name() << "/" << part->gameObject().name()
                                      << " (bottom " << glo.y << ") " << d - at << " units from it";
            }
        }
    }
    EXPECT_GE(gates, 4) << "a dock, a store, its exit and the finish line";
}
