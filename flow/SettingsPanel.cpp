/*
 * Passes each control's change straight to the runtime's settings and redraws the controls from
 * those settings, so the panel holds no copy of its own. Open and Close also manage the game's
 * pause, with pausedGame_ recording whether this panel set it.
 */
#include "SettingsPanel.h"

namespace game {

namespace {
const engine::Color kChosen{1.0f, 0.55f, 0.1f, 1};
const engine::Color kOther{0.3f, 0.33f, 0.38f, 1};
}  // namespace

void SettingsPanel::fields(engine::FieldList<SettingsPanel>& f) {
    using S = SettingsPanel;
    f("panel", &S::panel)("musicSlider", &S::musicSlider)("effectsSlider", &S::effectsSlider)("fps30", &S::fps30)(
        "fps60", &S::fps60)("tapToHoldBox", &S::tapToHoldBox)("tapToHoldText", &S::tapToHoldText);
    f.action("Open", &S::Open)
        .action("Close", &S::Close)
        .action("SetFps30", &S::SetFps30)
        .action("SetFps60", &S::SetFps60)
        .action("ToggleTapToHold", &S::ToggleTapToHold);
}

void SettingsPanel::start() {
    // Open calls this directly and the engine may call it again later; without the flag each
    // slider would get its listener twice.
    if (wired_) return;
    wired_ = true;
    if (musicSlider) musicSlider->onValueChanged.addListener([this](float v) { runtime().settings().setMusicVolume(v); });
    if (effectsSlider) effectsSlider->onValueChanged.addListener([this](float v) { runtime().settings().setEffectsVolume(v); });
}

void SettingsPanel::Open() {
    start();  // opened while the game is paused, before its first frame hooks could run
    // Over the pause menu the game is already paused, so pausedGame_ stays false and closing the
    // panel returns to a game that is still paused.
    if (!runtime().gamePaused()) {
        runtime().setGamePaused(true);
        pausedGame_ = true;
    }
    open_ = true;
    if (panel) panel->setActive(true);
    show();
}

void SettingsPanel::Close() {
    // Closing a closed panel does nothing, neither saving nor touching a pause.
    if (!open_) return;
    open_ = false;
    if (panel) panel->setActive(false);
    runtime().settings().save();
    if (pausedGame_) runtime().setGamePaused(false);
    pausedGame_ = false;
}

void SettingsPanel::SetFps30() {
    runtime().settings().setFramesPerSecond(30);
    show();
}

void SettingsPanel::SetFps60() {
    runtime().settings().setFramesPerSecond(60);
    show();
}

void SettingsPanel::ToggleTapToHold() {
    engine::Settings& s = runtime().settings();
    s.setTapToHold(!s.tapToHold());
    show();
}

// The controls show the settings as they are.
void SettingsPanel::show() {
    const engine::Settings& s = runtime().settings();
    if (musicSlider) musicSlider->setValue(s.musicVolume());
    if (effectsSlider) effectsSlider->setValue(s.effectsVolume());
    // A frame rate other than 30 or 60 lights neither button.
    if (fps30) fps30->setColor(s.framesPerSecond() == 30 ? kChosen : kOther);
    if (fps60) fps60->setColor(s.framesPerSecond() == 60 ? kChosen : kOther);
    if (tapToHoldBox) tapToHoldBox->setColor(s.tapToHold() ? kChosen : kOther);
    if (tapToHoldText) tapToHoldText->setText(s.tapToHold() ? "Tap to hold: ON" : "Tap to hold: OFF");
}

void SettingsPanel::onApplicationPause(bool paused) {
    if (paused) runtime().settings().save();
}

// Covers a scene that ends with the panel still open: Close has not run, so the save and the
// release of the panel's own pause happen here.
void SettingsPanel::onDestroy() {
    runtime().settings().save();
    if (pausedGame_) runtime().setGamePaused(false);
}

}  // namespace game
