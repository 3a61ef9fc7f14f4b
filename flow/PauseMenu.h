#pragma once
// The pause card over a level: Escape, the phone's back key and going to the
// background open it; while it shows, game time stands still. Its buttons
// resume, restart the level, open the settings or quit to the start screen.
#include "engine.h"

namespace game {

class PauseMenu : public engine::Component {
public:
    engine::Ref<engine::GameObject> card;  // hidden while the game runs

    void Pause();
    void Resume();
    void Restart();
    void Settings();
    void QuitToStart();

    bool isOpen() const { return open_; }
    // The back key: closes what is open on top, or pauses.
    void back();

    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    static void fields(engine::FieldList<PauseMenu>& f);

private:
    void close();
    bool open_ = false;
};

}  // namespace game
