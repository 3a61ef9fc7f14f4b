/*
 * Builds a playable level from JSON text held in this header and opens it in process, so tests can
 * drive the real components. The fixture's constructor writes the scene, its prefabs and the build
 * list to a temporary folder and then has the runtime load that list. A test next calls openLevel,
 * after which the accessors find objects by path in the active scene. Touches and frames pass
 * straight to the runtime, while one-shot sounds end in a recorder that tests can count. The audio
 * output is shared by the whole process, so the destructor detaches the recorder before it is
 * destroyed.
 */
#pragma once
// A level scene as the game's files describe one: the truck with its
// controller, next-level reaction, follower and throttle; the flow, score,
// sound, loader, camera switcher and level spawner; a canvas with the start, play, game-over,
// finish and final screens. Build indices 1 … 19 all hold this level, so
// restarts and next-level loads find a scene. Sounds are recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "cargo/CargoComponents.h"
#include "cargo/CoinsManagerFinish.h"
#include "core/CoreComponents.h"
#include "core/PathFollower.h"
#include "core/PlayerController.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "driving/CarController.h"
#include "driving/DrivingComponents.h"
#include "flow/FlowComponents.h"
#include "flow/GameManager.h"
#include "hazards/HazardsComponents.h"
#include "levels/LevelsComponents.h"
#include "levels/LevelSpawner.h"
#include "log/Log.h"
#include "path/PathComponents.h"
#include "physics/Collider.h"
#include "physics/PhysicsComponents.h"
#include "physics/PhysicsStage.h"
#include "presentation.h"
#include "support/PresentRuntime.h"
#include "support/TempAssets.h"
#include "tween/Tweens.h"

namespace testing_support {

using State = game::PlayerController::PlayerState;

// Takes the place of the audio device: each one-shot is appended with its clip name and volume, in
// the order played. Nothing here empties the list, so it keeps growing over restarts and
// next-level loads within a test; compare counts before and after an action, or clear `shots`
// first.
struct SoundRecorder final : engine::AudioOutput {
    struct Shot {
        std::string clip;
        float volume;
    };
    std::vector<Shot> shots;
    void playOneShot(const engine::AudioClip& c, float v) override { shots.push_back({c.name, v}); }
    // Loops leave no record: each start returns the same handle, 1, and later volume or stop calls
    // do nothing. `shots` therefore can't tell whether the music is playing.
    int startLoop(const engine::AudioClip&, float) override { return 1; }
    void setLoopVolume(int, float) override {}
    void stopLoop(int) override {}
    // Matches the whole clip name and ignores the volume: with one "cash" and one "crash"
    // recorded, count("cash") gives 1.
    long count(const std::string& clip) const {
        return std::count_if(shots.begin(), shots.end(), [&](const Shot& s) { return s.clip == clip; });
    }
};

// Passed to the runtime when the fixture is built, ahead of any level load, because the scene text
// refers to components by type name.
inline void registerGame(engine::ComponentRegistry& r) {
    engine::registerPhysicsComponents(r);
    engine::registerPathComponents(r);
    game::registerCoreComponents(r);
    game::registerDrivingComponents(r);
    game::registerHazardsComponents(r);
    game::registerLevelsComponents(r);
    game::registerCargoComponents(r);
    game::registerFlowComponents(r);
}

// Screen points (pixels, origin bottom-left) of the fixture's start screen.
inline constexpr glm::vec2 kOnSettingsButton{540, 200};  // a button
// The tap area is anchored from half the screen's height to the top, so on a screen 1920 pixels
// high it starts at 960 and y = 1500 lies inside.
inline constexpr glm::vec2 kOnTapArea{540, 1500};        // an element marked IgnoreGameUI
// Lies between the other two: above the settings button, which ends at 275 (its centre at 200 plus
// half of 150), and below the tap area's edge at 960. Check this point again when either element
// moves.
inline constexpr glm::vec2 kOnEmptyScreen{540, 700};     // no element at all

// Components refer to other objects by path, so renaming an object means changing each path that
// names it; GameManager, LevelSpawner and CoinsManagerFinish all point at Get300 and Earned. The
// ground's top is at y = 0 (centre -1, height 2), and the truck's box, 1 high around 0.5, rests
// exactly on it. Music, the settings and the end screens start inactive, so shown() is false for
// them until something switches them on. The texts aren't raycast targets, so they don't catch
// taps meant for elements beneath them.
inline const char* kLevelScene = R"({"objects": [
  {"name": "Ground", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [200, 2, 200]}]},
  {"name": "Truck", "tag": "Truck", "position": [0, 0.5, 0],
   "components": [
     {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
     {"type": "BoxCollider", "size": [2, 1, 4]},
     {"type": "PlayerController", "mValue": "/Canvas/Speed", "LeftPrefab": "Footprint", "RightPrefab": "Footprint",
      "CargoPoint": "/Truck/Mount"},
     {"type": "NextLevelReaction"},
     {"type": "PathFollower"},
     {"type": "CarController", "frontLeftWheelCollider": "/Truck/WheelFL", "frontRightWheelCollider": "/Truck/WheelFR",
      "rearLeftWheelCollider": "/Truck/WheelRL", "rearRightWheelCollider": "/Truck/WheelRR",
      "frontLeftWheelTransform": "/Truck/MeshFL", "frontRightWheeTransform": "/Truck/MeshFR",
      "rearLeftWheelTransform": "/Truck/MeshRL", "rearRightWheelTransform": "/Truck/MeshRR"}],
   "children": [
     {"name": "LampL", "tag": "breakeLamp", "position": [-0.8, 0, -2], "components": [{"type": "MeshRenderer"}]},
     {"name": "LampR", "tag": "breakeLamp", "position": [0.8, 0, -2], "components": [{"type": "MeshRenderer"}]},
     {"name": "Body", "components": [{"type": "MeshRenderer", "color": "#3366ff"}]},
     {"name": "Mount", "position": [0, 1, 0], "components": [{"type": "CargoPoint"}]},
     {"name": "WheelFL", "position": [-1, 0, 1.5], "components": [{"type": "WheelCollider"}]},
     {"name": "WheelFR", "position": [1, 0, 1.5], "components": [{"type": "WheelCollider"}]},
     {"name": "WheelRL", "position": [-1, 0, -1.5], "components": [{"type": "WheelCollider"}]},
     {"name": "WheelRR", "position": [1, 0, -1.5], "components": [{"type": "WheelCollider"}]},
     {"name": "MeshFL"}, {"name": "MeshFR"}, {"name": "MeshRL"}, {"name": "MeshRR"}]},
  {"name": "Flow", "components": [
     {"type": "GameManager", "allBTN": "/Canvas/Settings", "Slider": "/Canvas/Gauge",
      "soundONBTN": "/Canvas/Settings/SoundOn", "soundOFFBTN": "/Canvas/Settings/SoundOff",
      "HomeUI": "/Canvas/Home", "gameOverUI": "/Canvas/GameOver", "finishUI": "/Canvas/Finish", "finalUI": "/Canvas/Final",
      "GetPower2000": "/Canvas/Power", "Get300": "/Canvas/Finish/Get300", "TotalTxt": "/Canvas/Finish/Total",
      "LevelTxt": "/Canvas/Finish/LevelName", "ScoreTxt": "/Canvas/Finish/Earned", "Multiply3xTxt": "/Canvas/Finish/Tripled",
      "LvlTxt": "/Canvas/Level", "backSong": "/Music", "CountUI": "/Canvas/Count"},
     {"type": "ScoreManager", "scoreText": "/Canvas/Score", "ScoreImgAnim": "/Canvas/ScoreIcon"},
     {"type": "AudioSource"},
     {"type": "SoundManager", "audio1": "train_bell", "audio2": "car_horn", "audio3": "brake_squeal", "audio4": "crash",
      "audio5": "loading_pop", "audio6": "unloading_pop", "audio7": "cash", "audio8": "whoosh"},
     {"type": "LoadScene"},
     {"type": "CameraSwitcher", "vcam1": "/Cam1", "vcam2": "/Cam2"},
     {"type": "LevelSpawner", "coinsManagerFinish": "/Canvas/Coins", "Get300": "/Canvas/Finish/Get300",
      "ScoreTxt": "/Canvas/Finish/Earned"}]},
  {"name": "Cam1", "components": [{"type": "VirtualCamera", "priority": 1}]},
  {"name": "Cam2", "components": [{"type": "VirtualCamera", "priority": 0}]},
  {"name": "Music", "active": false, "components": [{"type": "AudioSource", "clip": "music_loop", "loop": true, "playOnAwake": true}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Home", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
      "children": [
        {"name": "TapArea", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Image", "color": [0, 0, 0, 0]}, {"type": "IgnoreGameUI"}]},
        {"name": "SettingsButton", "components": [
           {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [300, 150], "anchoredPosition": [0, 200]},
           {"type": "Image"},
           {"type": "Button", "onClick": [{"object": "/Flow", "component": "GameManager", "action": "settingShow"}]}]}]},
     {"name": "Settings", "active": false,
      "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
        {"name": "SoundOn", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 200], "anchoredPosition": [150, 450]},
           {"type": "Image"}, {"type": "Button"}]},
        {"name": "SoundOff", "components": [
           {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [200, 200], "anchoredPosition": [-150, 450]},
           {"type": "Image"}, {"type": "Button"}]}]},
     {"name": "Gauge", "components": [{"type": "RectTransform"}, {"type": "Slider"}]},
     {"name": "Level", "components": [{"type": "Text", "raycastTarget": false}]},
     {"name": "Count", "components": [{"type": "Text", "raycastTarget": false}]},
     {"name": "Score", "components": [{"type": "Text", "raycastTarget": false}]},
     {"name": "Speed", "components": [{"type": "Text", "raycastTarget": false}]},
     {"name": "ScoreIcon", "components": [{"type": "RectTransform"}, {"type": "Animator"}]},
     {"name": "Power", "components": [{"type": "RectTransform"}]},
     {"name": "GameOver", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "Final", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "Finish", "active": false, "components": [{"type": "RectTransform"}], "children": [
        {"name": "Total", "components": [{"type": "Text", "raycastTarget": false}]},
        {"name": "LevelName", "components": [{"type": "Text", "raycastTarget": false}]},
        {"name": "Earned", "components": [{"type": "Text", "raycastTarget": false}]},
        {"name": "Tripled", "components": [{"type": "Text", "raycastTarget": false}]},
        {"name": "Get300", "components": [{"type": "RectTransform", "anchoredPosition": [0, -300]}]}]},
     {"name": "Coins", "components": [{"type": "RectTransform"},
        {"type": "CoinsManagerFinish", "CoinPrefab": "Coin", "CoinPrefab2": "Coin2", "Get300": "/Canvas/Finish/Get300",
         "ScoreTxt": "/Canvas/Finish/Earned"}]}]}
]})";

// GoogleTest builds a new fixture for each test, so the recorder starts empty every time. The
// level's objects exist only once openLevel has run.
class LevelTest : public ::testing::Test {
public:
    LevelTest() {
        engine::log::setQuiet(true);
        // The empty Start.json takes index 0, which puts each LevelN.json at index N: openLevel(3)
        // loads Level3.json.
        std::string list = "\"Start.json\"";
        assets.write("scenes/Start.json", R"({"objects": []})");
        for (int i = 1; i <= 19; ++i) {
            const std::string name = "Level" + std::to_string(i);
            assets.write("scenes/" + name + ".json", kLevelScene);
            list += ", \"" + name + ".json\"";
        }
        assets.write("scenes/build.json", "{\"scenes\": [" + list + "]}");
        // The prefab file names match what the scene gives in LeftPrefab, RightPrefab, CoinPrefab
        // and CoinPrefab2; change both sides together.
        assets.write("prefabs/Footprint.json",
                     R"({"children": [{"name": "Mark", "rotation": [90, 0, 0], "components": [{"type": "Decal"}]}]})");
        assets.write("prefabs/Coin.json", R"({"components": [{"type": "RectTransform"}, {"type": "Animator"}]})");
        assets.write("prefabs/Coin2.json", R"({"components": [{"type": "RectTransform"}, {"type": "Animator"}]})");
        // Comes after the writes above, since the list has to be on disk by now.
        runtime().loadBuildList();
        runtime().addStage(engine::physicsStage());
        runtime().addStage(engine::tweenStage());
        // Installed before a level is loaded, so sounds played while it starts are recorded too.
        // Only the address is handed over; the fixture still owns the recorder.
        engine::setAudioOutput(&sound);
    }
    ~LevelTest() override {
        // Scenes go first, while the recorder is still attached, so a component that touches sound
        // during its teardown still has an output. The pointer is cleared next, because `sound` is
        // destroyed soon after this body ends.
        runtime().scenes().unloadAll();
        engine::setAudioOutput(nullptr);
    }

    // Loads level `level` as the game does ("Level" holds its number) and runs its first frame.
    void openLevel(int level) {
        // Stored before the load, so a component that reads the number as it starts already sees
        // the right level.
        store().setInt("Level", level);
        // ASSERT_TRUE returns from this helper only. After a failed load the calling test carries
        // on, unless it checks HasFatalFailure().
        ASSERT_TRUE(runtime().scenes().loadScene(level)) << runtime().scenes().lastError();
        // Switches to the loaded scene now, so the frame below and later calls to scene() work on
        // the new level.
        runtime().scenes().activatePending();
        frames(1);
    }

    engine::Runtime& runtime() { return p.runtime(); }
    engine::ProgressStore& store() { return runtime().store(); }
    engine::Scene& scene() { return *runtime().activeScene(); }
    void frames(int n, float dt = 1.0f / 60.0f) { p.rt().frames(n, dt); }
    void run(double seconds, float dt = 1.0f / 60.0f) { p.rt().run(seconds, dt); }

    // Searches the scene that is active at the time of the call and throws if nothing is there,
    // which GoogleTest reports as a failure. Fetch the reference again after a restart or a
    // next-level load, because the old one belongs to the scene that was left.
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = scene().findByPath(path);
        if (!o) throw std::runtime_error("the level has no object " + path);
        return *o;
    }
    // Never yields null: a missing object throws in object(), a missing component throws here, and
    // both messages name the path.
    template <class T>
    T& on(const std::string& path) {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    game::PlayerController& player() { return on<game::PlayerController>("Truck"); }
    game::PathFollower& follower() { return on<game::PathFollower>("Truck"); }
    game::CarController& car() { return on<game::CarController>("Truck"); }
    game::GameManager& flow() { return on<game::GameManager>("Flow"); }
    game::ScoreManager& score() { return on<game::ScoreManager>("Flow"); }
    game::LevelSpawner& spawner() { return on<game::LevelSpawner>("Flow"); }
    std::string text(const std::string& path) { return on<engine::Text>(path).text(); }
    // False means the object exists but it or one of its parents is inactive:
    // "Canvas/Finish/Total" is not shown while Finish is off. A path without an object throws
    // instead, so a typing error can't pass for a hidden screen.
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }

    // A trigger volume with `tag` around the truck: the next physics step reports it.
    engine::GameObject& volumeAtTruck(const std::string& tag, const std::string& name = "Volume") {
        engine::GameObject& v = scene().createObject(name);
        v.setTag(tag);
        // The position is taken once, so the volume stays behind when the truck drives on.
        v.transform().setPosition(object("Truck").transform().position());
        auto& box = v.addComponent<engine::BoxCollider>();
        // Six units a side hold the truck's whole 2 x 1 x 4 box, with at least one unit to spare
        // at each end.
        box.setSize({6, 6, 6});
        // As a trigger it reports the overlap without pushing against the truck it surrounds.
        box.setTrigger(true);
        return v;
    }

    void down(glm::vec2 at) { p.down(at); }
    void up(glm::vec2 at) { p.up(at); }
    void move(glm::vec2 at) { p.move(at); }
    void tap(glm::vec2 at) { p.tap(at); }

    // Parameterised tests have a slash in their name; "Opens/3" becomes "Opens-3", so the tag
    // stays a single folder name. It needs a running test, as current_test_info() is null outside
    // one.
    static std::string testTag() {
        std::string tag = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(tag.begin(), tag.end(), '/', '-');
        return tag;
    }

    // The order of these members matters: the runtime is built from the folder's root, so `assets`
    // comes first. Destruction runs backwards, so the runtime goes before the recorder and the
    // files.
    TempAssets assets{testTag()};
    SoundRecorder sound;
    PresentRuntime p{registerGame, assets.root()};
};

}  // namespace testing_support
