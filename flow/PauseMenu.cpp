/*
 * Keeps the card, the open_ flag and the runtime's pause in step. Every way out of the menu goes
 * through close, so the pause is lifted before a level restarts or another scene loads.
 */
#include "PauseMenu.h"

#include "flow/SettingsPanel.h"
#include "levels/LevelSpawner.h"

namespace game {

namespace {
constexpr int kStartScene = 0;
}

void PauseMenu::fields(engine::FieldList<PauseMenu>& f) {
    f("card", &PauseMenu::card);
    f.action("Pause", &PauseMenu::Pause)
        .action("Resume", &PauseMenu::Resume)
        .action("Restart", &PauseMenu::Restart)
        .action("Settings", &PauseMenu::Settings)
        .action("QuitToStart", &PauseMenu::QuitToStart);
}

void PauseMenu::Pause() {
    open_ = true;
    runtime().setGamePaused(true);
    if (card) card->setActive(true);
}

void PauseMenu::close() {
    open_ = false;
    if (card) card->setActive(false);
    // The menu had already paused the game when it opened this panel, so the panel's Close leaves
    // the pause alone; the next line lifts it.
    if (auto* panel = scene().findObjectOfType<SettingsPanel>(true); panel && panel->isOpen()) panel->Close();
    runtime().setGamePaused(false);
}

void PauseMenu::Resume() { close(); }

void PauseMenu::Restart() {
    close();
    // A scene with a spawner gets its current level again without a scene load; one without is
    // loaded anew by name.
    if (auto* spawner = scene().findObjectOfType<LevelSpawner>())
        spawner->CurrentLevel();
    else
        runtime().scenes().loadScene(runtime().scenes().activeSceneName());
}

void PauseMenu::Settings() {
    if (auto* panel = scene().findObjectOfType<SettingsPanel>(true)) panel->Open();
}

void PauseMenu::QuitToStart() {
    close();
    runtime().scenes().loadScene(kStartScene);
}

void PauseMenu::back() {
    // The settings lie over the card, so one press closes only them and a second resumes the game.
    if (auto* panel = scene().findObjectOfType<SettingsPanel>(true); panel && panel->isOpen()) {
        panel->Close();
        return;
    }
    if (open_)
        Resume();
    else
        Pause();
}

// Coming back from the background the player finds the card, not a truck already on its way.
void PauseMenu::onApplicationPause(bool paused) {
    if (paused && !open_) Pause();
}

// A pause never outlives its scene.
void PauseMenu::onDestroy() {
    // The open_ test leaves alone a pause that this menu did not set.
    if (open_) runtime().setGamePaused(false);
}

}  // namespace game
