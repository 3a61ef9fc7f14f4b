/*
 * Builds a Game in steps, then brings up its first scene. makeGame fills the component registry,
 * picks where progress and settings live, and hands the Game through startRuntime, which builds
 * the runtime on them, adds stages and loader keys and reads the build list. A replay goes through
 * makeReplay instead, with a store filled from the recording. loadFirstScene needs the runtime, so
 * it comes after makeGame. An unreadable recording or build list surfaces as std::runtime_error, a
 * scene that cannot load as a false return.
 */
#include "GameSetup.h"

#include "assets/AssetFile.h"
#include "audio/Audio.h"
#include "cargo/CargoComponents.h"
#include "core/CoreComponents.h"
#include "demo/DemoComponents.h"
#include "driving/DrivingComponents.h"
#include "effects/EffectsComponents.h"
#include "flow/FlowComponents.h"
#include "hazards/HazardsComponents.h"
#include "levels/LevelsComponents.h"
#include "log/Log.h"
#include "Options.h"
#include "path/PathComponents.h"
#include "path/RoutePieces.h"
#include "physics/PhysicsComponents.h"
#include "physics/PhysicsStage.h"
#include "publisher/PublisherComponents.h"
#include "publisher/Quorvelle.h"
#include "scene/SceneLoader.h"
#include "system/DataFolder.h"
#include "system/ProgressFile.h"
#include "system/SettingsFile.h"
#include "tween/Tweens.h"


namespace app {

void registerGameComponents(engine::ComponentRegistry& registry) {
    engine::registerPhysicsComponents(registry);
    engine::registerPathComponents(registry);
    engine::registerPresentationComponents(registry);
    registerDemoComponents(registry);
    game::registerCoreComponents(registry);
    game::registerDrivingComponents(registry);
    game::registerHazardsComponents(registry);
    game::registerLevelsComponents(registry);
    game::registerCargoComponents(registry);
    game::registerEffectsComponents(registry);
    game::registerFlowComponents(registry);
    game::registerPublisherComponents(registry);
}

namespace {
// Both take ownership of the Game and hand it back; if one throws, the Game is destroyed on the
// way out.
std::unique_ptr<Game> makeReplay(std::unique_ptr<Game> game, const Options& options);
std::unique_ptr<Game> startRuntime(std::unique_ptr<Game> game, const Options& options, std::optional<uint64_t> seed);
}  // namespace

std::unique_ptr<Game> makeGame(const Options& options) {
    auto game = std::make_unique<Game>();
    registerGameComponents(game->registry);
    // The replay leaves before the data folder is worked out, so it runs even where no such folder
    // can be found.
    if (options.replay) return makeReplay(std::move(game), options);
    const std::filesystem::path dataDir = options.dataDir ? *options.dataDir : engine::defaultDataFolder();
    // Progress that would silently live in memory only is lost at quit: no folder is an error.
    if (dataDir.empty())
        throw std::runtime_error(options.dataDir ? "--data-dir needs a folder where the progress can be saved"
                                                 : "the platform names no per-user data folder for the progress (" +
                                                       engine::dataFolderError() + "); give one with --data-dir DIR");
    game->store = std::make_unique<engine::ProgressStore>(engine::progressFileIn(dataDir));
    game->settings = std::make_unique<engine::Settings>(engine::settingsFileIn(dataDir));
    return startRuntime(std::move(game), options, options.seed);
}

namespace {

std::unique_ptr<Game> makeReplay(std::unique_ptr<Game> game, const Options& options) {
    try {
        // The recording must be loaded first: the stores and the seed below are read from it.
        game->replay = Recording::load(*options.replay);
    } catch (const RecordingError& e) {
        throw std::runtime_error(e.what());
    }
    // The recorded progress, in memory: a replay must not touch the player's own.
    game->store = std::make_unique<engine::ProgressStore>();
    // The values go in before startRuntime, so the runtime already finds them in the store when it
    // is constructed.
    for (const auto& [k, v] : game->replay->ints) game->store->setInt(k, v);
    for (const auto& [k, v] : game->replay->floats) game->store->setFloat(k, v);
    game->settings = std::make_unique<engine::Settings>();  // nor the player's settings
    // Read before the call: the argument that takes `game` over may be made first.
    const auto seed = game->replay->seed;
    return startRuntime(std::move(game), options, seed);
}

std::unique_ptr<Game> startRuntime(std::unique_ptr<Game> game, const Options& options, std::optional<uint64_t> seed) {
    engine::RuntimeSetup setup;
    // The packaged folder beside the binary, never the source tree: the game runs wherever it is installed.
    setup.assetDir = options.assets ? *options.assets : engine::assets::packagedFolder();
    // Plain pointers: the Game keeps ownership, and its runtime member is declared after the
    // stores, so it is destroyed before them. Passing the Game's unique_ptr along does not move
    // what these point at.
    setup.store = game->store.get();
    setup.settings = game->settings.get();
    // With no seed given, the set-up keeps its own default.
    if (seed) setup.seed = *seed;
    engine::setAudioClipFolder(setup.assetDir / "audio");
    game->runtime = std::make_unique<engine::Runtime>(game->registry, setup);
    game->runtime->addStage(engine::physicsStage());
    game->runtime->addStage(engine::tweenStage());
    // The loader learns these extra keys here, ahead of the first scene load in loadFirstScene.
    engine::addAlongKey(game->runtime->loader());
    engine::addRouteKey(game->runtime->loader());
    game->runtime->addStage(game->presentation);
    game->runtime->addStage(game->back);
    try {
        game->runtime->loadBuildList();
    } catch (const engine::SceneLoadError& e) {
        throw std::runtime_error(e.what());
    }
    return game;
}

}  // namespace

bool loadFirstScene(Game& game, const Options& options, std::string& error) {
    auto& scenes = game.runtime->scenes();
    // The caller reports a failure here as its one line; the log would say it twice.
    const auto level = spdlog::get_level();
    spdlog::set_level(spdlog::level::off);
    std::optional<std::filesystem::path> sceneFile = options.sceneFile;
    std::optional<int> scene = options.scene;
    // The recording's choice replaces both options, so --scene and --scene-file have no effect on
    // a replay.
    if (game.replay) {
        sceneFile = game.replay->sceneFile;
        scene = game.replay->scene;
    }
    // A scene file wins over an index: with both given, the index is ignored.
    const bool ok = sceneFile ? scenes.loadSceneFile(*sceneFile) : scenes.loadScene(scene.value_or(0));
    // Restored before the result is looked at, so the failure return below also leaves logging as
    // it was.
    spdlog::set_level(level);
    if (!ok) {
        error = scenes.lastError();
        return false;
    }
    // The load leaves the scene pending; it has to be activated before activeScene can hand it to
    // the hook below.
    scenes.activatePending();
    // The publisher's start-up hook runs once, after the first scene.
    if (engine::Scene* first = scenes.activeScene()) game::Quorvelle::InitializeOnLoad(*first);
    return true;
}

}  // namespace app
