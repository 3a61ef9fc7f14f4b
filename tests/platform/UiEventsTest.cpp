// Ray casts over the interface, pointer events, buttons, sliders and the on-screen stick.
#include <gtest/gtest.h>

#include "support/PresentRuntime.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/IgnoreGameUI.h"
#include "ui/OnScreenStick.h"
#include "support/TempAssets.h"

using namespace engine;
using testing_support::PresentRuntime;
using testing_support::uiObject;

namespace {

// Screen 1080x1920, so canvas units are pixels: a full-screen panel, and on
// it a button (centre 540,960, 400x200) with a label, and a slider.
class UiEvents : public ::testing::Test {
protected:
    void SetUp() override {
        p.input().setScreenSize({1080, 1920});
        scene = &p.rt().activate([&](Scene& s) {
            GameObject& c = s.createObject("Canvas");
            c.addComponent<Canvas>();
            // The anchors span the whole canvas and the size adds nothing, so the panel fills the
            // screen. It is created before the button and the slider, which therefore lie above
            // it.
            panel = &uiObject(s, "Panel", &c.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}).gameObject();
            panel->addComponent<Image>();
            panel->addComponent<IgnoreGameUI>();
            GameObject& b = uiObject(s, "Button", &c.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}).gameObject();
            b.addComponent<Image>();
            button = &b.addComponent<Button>();
            label = &uiObject(s, "Label", &b.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}).gameObject();
            label->addComponent<Text>().setText("GO");

            // Anchored to the middle of the bottom edge, 300 up and 800 wide, so it runs 400 to
            // each side of x 540.
            GameObject& sl = uiObject(s, "Slider", &c.transform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {800, 50}, {0, 300}).gameObject();
            sl.addComponent<Image>();
            slider = &sl.addComponent<Slider>();
            // Both anchors start at the left edge and the width is zero, so the fill is empty
            // until the slider moves its right anchor.
            fill = &uiObject(s, "Fill", &sl.transform(), {0, 0}, {0, 1}, {0, 0.5f}, {0, 0});
            slider->fillRect = fill;
        });
        button->onClick.addListener([this] { ++clicks; });
        p.rt().frames(1);
    }
    PresentRuntime p;
    Scene* scene = nullptr;
    GameObject *panel = nullptr, *label = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    int clicks = 0;
};

std::vector<std::string> names(const std::vector<UiHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject->name());
    return out;
}

}  // namespace

TEST_F(UiEvents, ARayCastListsEveryTargetUnderThePointTopmostFirst) {
    // The label is a child of the button and lies above it; the panel is under both.
    EXPECT_EQ(names(raycastUI(*scene, {540, 960})), (std::vector<std::string>{"Label", "Button", "Panel"}));
    EXPECT_EQ(names(raycastUI(*scene, {20, 20})), (std::vector<std::string>{"Panel"}));

    label->getComponent<Text>()->setRaycastTarget(false);
    EXPECT_EQ(names(raycastUI(*scene, {540, 960})), (std::vector<std::string>{"Button", "Panel"}));
    // Switching the button's object off takes its child label out as well. The steps here remove
    // one layer at a time by different means: the raycast flag, the active state and, for the
    // panel, disabling the image alone.
    button->gameObject().setActive(false);
    EXPECT_EQ(names(raycastUI(*scene, {540, 960})), (std::vector<std::string>{"Panel"}));
    panel->getComponent<Image>()->setEnabled(false);
    EXPECT_TRUE(raycastUI(*scene, {540, 960}).empty());
}

TEST_F(UiEvents, TheGameCanTellInterfaceFromMarkedElements) {
    // What the start-of-run test does: drop hits that carry the marker.
    auto overInterface = [&](glm::vec2 at) {
        // One unmarked hit is enough, even when the marked panel lies beneath it. At the centre
        // the label and the button are unmarked; at 20,20 the panel is the only hit.
        for (const UiHit& h : raycastUI(*scene, at))
            if (!h.gameObject->getComponent<IgnoreGameUI>()) return true;
        return false;
    };
    EXPECT_TRUE(overInterface({540, 960}));
    EXPECT_FALSE(overInterface({20, 20})) << "only the marked panel is there";

    p.down({540, 960});
    // The pointer state is read after a frame has handled the press.
    p.rt().frames(1);
    auto& events = scene->service<UiEventSystem>();
    EXPECT_TRUE(events.isPointerOverGameObject(0));
    EXPECT_EQ(events.pressedObject(0), &button->gameObject()) << "the label passes the press up to its button";
}

TEST_F(UiEvents, AButtonClicksWhenReleasedOverItself) {
    // The button covers x 340 to 740 and y 860 to 1060, so this point is off centre but inside.
    p.tap({600, 1000});  // on the label, inside the button
    EXPECT_EQ(clicks, 1);

    p.down({540, 960});
    p.rt().frames(1);
    EXPECT_TRUE(button->isPressed());
    // y 1500 is far above the button's top edge at 1060, so the press begins on the button and
    // ends off it.
    p.move({540, 1500});
    p.rt().frames(1);
    p.up({540, 1500});
    p.rt().frames(1);
    EXPECT_EQ(clicks, 1) << "released away from the button";
    EXPECT_FALSE(button->isPressed());

    button->setInteractable(false);
    p.tap({540, 960});
    EXPECT_EQ(clicks, 1) << "a button that is not interactable ignores clicks";
}

TEST_F(UiEvents, TwoFingersPressIndependently) {
    p.down({540, 960}, 1);
    p.down({20, 20}, 2);
    p.rt().frames(1);
    // Finger 2 was pressed on the panel. Lifting it must neither click the button nor drop the
    // press that finger 1 still holds there.
    p.up({20, 20}, 2);
    p.rt().frames(1);
    EXPECT_EQ(clicks, 0);
    p.up({540, 960}, 1);
    p.rt().frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, ASliderFollowsTheFingerAndMovesItsFill) {
    std::vector<float> seen;
    slider->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    // The track runs from x 140 to 940 at y 300.
    p.down({340, 300});
    p.rt().frames(1);
    // The finger is 200 units into a track of 800, which gives 0.25.
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    // The finger leaves the track to the right, past 940, and the slider keeps following it
    // because the press began there.
    p.move({2000, 310});
    p.rt().frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "clamped at the end of the track";
    p.up({2000, 310});
    p.rt().frames(1);
    // The press reported 0.25 and the drag 1; lifting the finger changes nothing and reports
    // nothing.
    EXPECT_EQ(seen.size(), 2u);

    slider->setValue(0.4f);
    p.rt().frames(1);
    // The fill's right anchor is the value as a fraction of the track, so 0.4 puts its edge at x
    // 460.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.4f);
    EXPECT_NEAR(fill->screenRect().max.x, 140 + 0.4f * 800, 0.01f);
    // Values set from code are clamped too, and at once: no frame runs before the check.
    slider->setValue(7);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

namespace {

// A stick covering the lower half of the screen; its base is 200 units wide.
class Stick : public ::testing::Test {
protected:
    void SetUp() override {
        p.input().setScreenSize({1080, 1920});
        p.rt().activate([&](Scene& s) {
            GameObject& c = s.createObject("Canvas");
            c.addComponent<Canvas>();
            // The anchors cover the full width and the lower half of the height, so touches up to
            // y 960 reach the stick.
            GameObject& zone = uiObject(s, "Zone", &c.transform(), {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}).gameObject();
            // Fully transparent, but the image still takes part in ray casts, and so the zone can
            // be touched without being seen.
            zone.addComponent<Image>().setColor({0, 0, 0, 0});
            stick = &zone.addComponent<OnScreenStick>();
            base = &uiObject(s, "Base", &zone.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
            // The handle is a child of the base and anchored to its centre, so its
            // anchoredPosition is the offset from there.
            handle = &uiObject(s, "Handle", &base->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80});
            stick->background = base;
            stick->handle = handle;
            // Measured as a fraction of the base's radius: 0.1 of 100 units is 10 units.
            stick->deadZone = 0.1f;
        });
        p.rt().frames(1);
    }
    PresentRuntime p;
    OnScreenStick* stick = nullptr;
    RectTransform *base = nullptr, *handle = nullptr;
};

}  // namespace

TEST_F(Stick, TheBaseAppearsWhereTheTouchBeginsAndTheInputFollowsTheFinger) {
    EXPECT_FALSE(base->gameObject().activeSelf()) << "hidden until touched";
    p.down({300, 400});
    p.rt().frames(1);
    EXPECT_TRUE(base->gameObject().activeSelf());
    EXPECT_EQ(base->screenRect().center(), glm::vec2(300, 400));
    // The base is centred on the touch, so the finger starts with no offset and gives no input.
    EXPECT_EQ(stick->inputVector(), glm::vec2(0, 0));

    p.move({350, 400});  // half a radius to the right
    p.rt().frames(2);
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-4f);
    EXPECT_EQ(handle->anchoredPosition, glm::vec2(50, 0));

    // The offset is 5,5, about 7 units long, which is 0.07 of the radius and below the 0.1 limit.
    p.move({305, 405});  // inside the dead zone
    p.rt().frames(1);
    EXPECT_EQ(stick->inputVector(), glm::vec2(0, 0));

    p.up({305, 405});
    p.rt().frames(1);
    EXPECT_FALSE(base->gameObject().activeSelf());
    EXPECT_EQ(handle->anchoredPosition, glm::vec2(0, 0));
}

TEST_F(Stick, PastItsRangeTheBaseFollowsTheFingerAndTheInputStaysAUnitVector) {
    p.down({300, 400});
    p.rt().frames(1);
    p.move({300, 700});  // three radii up
    p.rt().frames(1);
    EXPECT_NEAR(stick->vertical(), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(stick->inputVector()), 1.0f, 1e-4f);
    // The finger is at y 700 and the base is 100 in radius, so its centre moves from 400 to 600.
    EXPECT_NEAR(base->screenRect().center().y, 600, 0.01f) << "dragged along to one radius below the finger";
    EXPECT_EQ(handle->anchoredPosition, glm::vec2(0, 100));

    stick->axisOptions = StickAxes::Horizontal;
    // From the base at 300,600 the finger is now 100 right and 100 up. Held to unit length, both
    // axes would give about 0.71; a horizontal value of 1 shows that the vertical part is dropped
    // before the length is limited.
    p.move({400, 700});
    p.rt().frames(1);
    EXPECT_EQ(stick->vertical(), 0.0f) << "restricted to the horizontal axis";
    EXPECT_NEAR(stick->horizontal(), 1.0f, 1e-4f);
}

namespace {

struct Counter : Component {
    int count = 0;
    void Add() { ++count; }
    // Lists the method under the name that a scene file gives as "action"; the two strings must
    // match for a button to find it.
    static void fields(FieldList<Counter>& f) { f.action("Add", &Counter::Add); }
};

}  // namespace

TEST(ButtonActions, AClickCallsTheActionsTheSceneBindsThenTheCodesHandlers) {
    testing_support::TempAssets files("actions");
    // The button binds the same action twice, so one click has to raise the count by 2, and a
    // binding that is merged or skipped shows up.
    files.write("scenes/S.json", R"({"objects": [
      {"name": "Score", "components": [{"type": "Counter"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Next", "components": [
          {"type": "RectTransform", "sizeDelta": [300, 100]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"object": "/Score", "component": "Counter", "action": "Add"},
                                         {"object": "/Score", "component": "Counter", "action": "Add"}]}]}]}]})");
    // The component is registered before the file is loaded, under the name its "type" and
    // "component" entries use.
    PresentRuntime p([](ComponentRegistry& r) { r.add<Counter>("Counter"); });
    p.input().setScreenSize({1080, 1920});
    ASSERT_TRUE(p.runtime().scenes().loadSceneFile(files.root() / "scenes/S.json")) << p.runtime().scenes().lastError();
    // Loading leaves the scene pending; only after this call does activeScene() return it.
    p.runtime().scenes().activatePending();
    Scene& s = *p.runtime().activeScene();
    auto* counter = s.find("Score")->getComponent<Counter>();
    std::vector<int> seenByCode;
    // Stores the count at the moment the handler runs. A single entry of 2 proves that both bound
    // actions had run by then and that the handler was called once.
    s.findByPath("/Canvas/Next")->getComponent<Button>()->onClick.addListener([&] { seenByCode.push_back(counter->count); });
    p.rt().frames(1);
    p.tap({540, 960});
    EXPECT_EQ(counter->count, 2);
    EXPECT_EQ(seenByCode, std::vector<int>{2});
}
