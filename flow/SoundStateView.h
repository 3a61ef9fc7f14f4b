#pragma once
// Shows which of the two sound buttons is in force: that one keeps its
// colour and shows its mark, the other is greyed. The buttons themselves
// toggle the sound as before; this only follows the switch.
#include "engine.h"
#include "presentation.h"

namespace game {

class SoundStateView : public engine::Component {
public:
    engine::Ref<engine::Image> onButton, offButton;
    engine::Ref<engine::GameObject> onMark, offMark;  // shown on the button in force
    engine::Color idleColor{0.33f, 0.36f, 0.4f, 1};   // the button not in force

    void start() override;
    void update() override;  // runs only while the settings group is open

    static void fields(engine::FieldList<SoundStateView>& f) {
        f("onButton", &SoundStateView::onButton)("offButton", &SoundStateView::offButton)("onMark", &SoundStateView::onMark)(
            "offMark", &SoundStateView::offMark)("idleColor", &SoundStateView::idleColor);
    }

private:
    void show(bool soundOn);

    engine::Color onColour_{1}, offColour_{1};
    int shown_ = -1;  // the state on show: -1 none yet, 0 off, 1 on
};

}  // namespace game
