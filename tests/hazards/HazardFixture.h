#pragma once
// The level fixture with the hazards' small templates: a pedestrian with a
// two-part ragdoll, a crosswalk set laid across the truck's way (+z), a
// vehicle, and cargo pieces stacked on the truck's mount.
#include <string>

#include "hazards/CrossWalk.h"
#include "hazards/Human.h"
#include "hazards/Obstacle.h"
#include "hazards/Traffic.h"
#include "hazards/Train.h"
#include "physics/Joint.h"
#include "support/LevelFixture.h"

namespace testing_support {

// Root: the trigger the truck touches; "Body": the animated body, its parts held by a joint.
inline const char* kTestWalker = R"({"tag": "Human", "components": [
  {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
  {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.9, 0], "size": [0.6, 1.8, 0.6]},
  {"type": "Human"}],
 "children": [{"name": "Body", "components": [{"type": "Animator"}, {"type": "Ragdoll"}], "children": [
   {"name": "Torso", "position": [0, 1.1, 0], "components": [{"type": "Rigidbody", "mass": 3},
     {"type": "BoxCollider", "size": [0.5, 0.8, 0.3]}]},
   {"name": "Head", "position": [0, 1.7, 0], "components": [{"type": "Rigidbody", "mass": 1},
     {"type": "SphereCollider", "radius": 0.2},
     {"type": "CharacterJoint", "connectedBody": "Body/Torso", "anchor": [0, -0.2, 0], "axis": [0, 1, 0]}]}]}]})";

// A crosswalk across z = 0 of its root: approach 20 units before it, four pedestrians standing on the
// right (x 3 … 6) who walk towards -x, the far side at x -6, the exit 15 units after it.
inline std::string crossingPrefab(const std::string& controller) {
    return R"({"components": [{"type": ")" + controller + R"(", "Humans": ["P0", "P1", "P2", "P3"], "crossWalkCol": "Approach"}],
 "children": [
   {"name": "Approach", "position": [0, 1, -20], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [8, 4, 1]},
     {"type": "CrossWalkCol"}]},
   {"name": "P0", "prefab": "TestWalker", "position": [3, 0, 0]},
   {"name": "P1", "prefab": "TestWalker", "position": [4, 0, 0]},
   {"name": "P2", "prefab": "TestWalker", "position": [5, 0, 0]},
   {"name": "P3", "prefab": "TestWalker", "position": [6, 0, 0]},
   {"name": "Far", "position": [-6, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 4, 4]},
     {"type": "CrossWalkEnd"}]},
   {"name": "Exit", "position": [0, 1, 15], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [8, 4, 1]},
     {"type": "CrossWalkExit", "CrossWalk": "."}]}]})";
}

// A deadly vehicle: mover, marker, obstacle and its one trigger, tagged "Car" for the despawn.
inline const char* kTestCar = R"({"tag": "Car", "components": [
  {"type": "EnvCar"}, {"type": "EnvCarCollider"}, {"type": "Obstacle"},
  {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.8, 0], "size": [2, 1.6, 4]},
  {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]})";

class HazardTest : public LevelTest {
public:
    HazardTest() {
        assets.write("prefabs/TestWalker.json", kTestWalker);
        assets.write("prefabs/TestCrossing.json", crossingPrefab("CrossWalk"));
        assets.write("prefabs/TestCrossing2.json", crossingPrefab("CrossWalk2"));
        for (const char* name : {"CarA", "CarB", "CarC", "CarD"}) assets.write(std::string("prefabs/") + name + ".json", kTestCar);
        assets.write("prefabs/Piece.json", R"({"tag": "CargoOnTruck", "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    }

    // A copy of a template of the test assets, at a world position.
    engine::GameObject& place(const std::string& prefab, glm::vec3 at, const std::string& name = "") {
        engine::PrefabRef p = runtime().loader().prefab(prefab);
        engine::GameObject* o = runtime().loader().instantiate(scene(), *p, at, std::nullopt, nullptr);
        if (!o) throw std::runtime_error("cannot place " + prefab);
        if (!name.empty()) o->setName(name);
        return *o;
    }
    engine::GameObject& truck() { return object("Truck"); }
    void moveTruck(glm::vec3 to) { truck().transform().setPosition(to); }

    // `count` cargo pieces stacked on the truck's mount.
    std::vector<engine::GameObject*> loadCargo(int count) {
        std::vector<engine::GameObject*> pieces;
        engine::Transform& mount = object("Truck/Mount").transform();
        for (int i = 0; i < count; ++i) {
            engine::PrefabRef p = runtime().loader().prefab("Piece");
            pieces.push_back(runtime().loader().instantiate(scene(), *p, mount.position() + glm::vec3(0, 0.5f + i, 0), std::nullopt, &mount));
        }
        return pieces;
    }

    // Runs frames until `done` holds; the number of frames it took, or -1 after `limit`.
    template <class F>
    int framesUntil(F done, int limit, float dt = 1.0f / 60.0f) {
        for (int n = 1; n <= limit; ++n) {
            frames(1, dt);
            if (done()) return n;
        }
        return -1;
    }
};

}  // namespace testing_support
