#pragma once
// The settings panel: music and effects volumes, 30 or 60 frames a second,
// and "tap to hold" (one tap starts driving, the next releases). Changes take
// effect at once and are saved when the panel closes or the app goes to the
// background. Opened over a running level, it pauses the game until closed.
#include "engine.h"
#include "presentation.h"

namespace game {

class SettingsPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;  // hidden while closed
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> effectsSlider;
    engine::Ref<engine::Image> fps30;  // the two frame-rate buttons; the chosen one is lit
    engine::Ref<engine::Image> fps60;
    engine::Ref<engine::Image> tapToHoldBox;  // lit while tap to hold is on
    engine::Ref<engine::Text> tapToHoldText;

    void Open();
    void Close();
    void SetFps30();
    void SetFps60();
    void ToggleTapToHold();
    bool isOpen() const { return open_; }

    void start() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    static void fields(engine::FieldList<SettingsPanel>& f);

private:
    void show();
    bool open_ = false;
    bool pausedGame_ = false;  // the panel paused the game, so closing it resumes
    bool wired_ = false;
};

}  // namespace game
