#pragma once
// What both modes share: the component registry, the progress store and the
// runtime with the build list loaded.
#include <filesystem>
#include <memory>
#include <optional>

#include "Recording.h"

#include "BackKey.h"
#include "present/Presentation.h"
#include "scene/Registry.h"
#include "scene/Runtime.h"
#include "settings/Settings.h"
#include "store/ProgressStore.h"

namespace app {

struct Options;

// Every component the game's scene files may name.
void registerGameComponents(engine::ComponentRegistry& registry);

struct Game {
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::ProgressStore> store;
    std::unique_ptr<engine::Settings> settings;
    engine::PresentationStage presentation;  // outlives the runtime, which calls it while shutting down
    BackKey back;
    std::unique_ptr<engine::Runtime> runtime;
    std::optional<Recording> replay;  // --replay: the session to run again
};

// Throws std::runtime_error with a one-line message if the build list is unreadable.
std::unique_ptr<Game> makeGame(const Options& options);

// Requests the first scene (from --scene-file, --scene or build index 0) and
// activates it. Returns false, with the error in `error`, if it cannot load.
bool loadFirstScene(Game& game, const Options& options, std::string& error);

}  // namespace app
