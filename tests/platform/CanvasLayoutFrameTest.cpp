// The canvases are laid out once a frame, after its hooks: a touch hits what
// the frame before drew, and a new scene or a resized screen is laid out
// before its first touch is tested.
#include <gtest/gtest.h>

#include "support/PresentRuntime.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"

using namespace engine;
using testing_support::PresentRuntime;
using testing_support::uiObject;

namespace {

// Moves its button to `to` in the frame hook of the frame it is told to.
struct MovesTheButton : Component {
    RectTransform* button = nullptr;
    glm::vec2 to{0};
    bool go = false;
    void update() override {
        if (!go) return;
        button->anchoredPosition = to;
        go = false;
    }
};

class CanvasLayoutFrame : public ::testing::Test {
protected:
    void build() {
        p.input().setScreenSize({1080, 1920});
        Scene& s = p.rt().activate([&](Scene& s) {
            GameObject& c = s.createObject("Canvas");
            c.addComponent<Canvas>();
            rect = &uiObject(s, "Button", &c.transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {150, 150});
            rect->gameObject().addComponent<Image>();
            rect->gameObject().addComponent<Button>().onClick.addListener([this] { ++clicks; });
            mover = &c.addComponent<MovesTheButton>();
            mover->button = rect;
        });
        (void)s;
    }
    PresentRuntime p;
    RectTransform* rect = nullptr;
    MovesTheButton* mover = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(CanvasLayoutFrame, TheFirstTouchOfANewSceneHitsItsLaidOutButtons) {
    build();
    p.tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasLayoutFrame, AScreenResizedBetweenFramesIsLaidOutBeforeTheTouchIsTested) {
    build();
    p.rt().frames(2);
    p.input().setScreenSize({540, 960});  // half: the button now covers 25 … 125
    p.tap({75, 75});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(rect->screenRect().center().x, 75, 0.01f);
}

TEST_F(CanvasLayoutFrame, AButtonMovedByAFrameHookIsWhereTheNextTouchFindsIt) {
    build();
    p.rt().frames(2);
    mover->go = true;
    mover->to = {800, 1500};
    p.rt().frames(1);
    EXPECT_NEAR(rect->screenRect().center().x, 800, 0.01f) << "laid out in the frame that moved it";
    p.tap({800, 1500});
    EXPECT_EQ(clicks, 1);
    p.tap({150, 150});
    EXPECT_EQ(clicks, 1) << "nothing left at the old place";
}
