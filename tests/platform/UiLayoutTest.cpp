// Canvas scaling, rectangle layout, screen-point conversions.
#include <gtest/gtest.h>

#include <functional>

#include "support/PresentRuntime.h"
#include "ui/Canvas.h"

using namespace engine;
using testing_support::PresentRuntime;
using testing_support::uiObject;

namespace {

// Builds a small canvas scene, changes the screen, a field or a transform, runs a frame and
// compares the resulting rectangles with worked-out numbers. The screen size is set before
// build(), because build() runs the frame that first lays the scene out. Rectangles are in pixels,
// with the origin at the bottom left and y upwards; sizes and offsets are in canvas units, which
// the scale factor turns into pixels. The last two tests count layouts as well as checking their
// results.
void expectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f);
    EXPECT_NEAR(r.min.y, min.y, 0.01f);
    EXPECT_NEAR(r.max.x, max.x, 0.01f);
    EXPECT_NEAR(r.max.y, max.y, 0.01f);
}

// Separate from the fixture so that one test can make many fresh scenes. The raw pointers are
// borrowed from the scene p runs and last no longer than it.
struct UiScene {
    // A canvas with a top bar stretched across the top, a centred button and a bottom-left corner badge.
    void build() {
        p.rt().activate([&](Scene& s) {
            GameObject& c = s.createObject("Canvas");
            canvas = &c.addComponent<Canvas>();
            // The numbers are anchor min, anchor max, pivot, size and offset. On a stretched axis
            // the size is added to the anchored span, so a width of 0 means the full width; the
            // pivot on the top edge makes the 200 units hang downwards.
            bar = &uiObject(s, "Bar", &c.transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 200});
            button = &uiObject(s, "Button", &c.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 100}, {0, -300});
            // A child of the bar, so it shows whether a parent's change reaches its branch: the
            // bar's corner (0, 1720) plus (20, 10) gives (20, 1730).
            badge = &uiObject(s, "Badge", &bar->transform(), {0, 0}, {0, 0}, {0, 0}, {100, 50}, {20, 10});
        });
        p.rt().frames(1);
    }
    PresentRuntime p;
    Canvas* canvas = nullptr;
    RectTransform *bar = nullptr, *button = nullptr, *badge = nullptr;
};

class UiLayout : public ::testing::Test, protected UiScene {};

}  // namespace

TEST_F(UiLayout, AtTheReferenceResolutionCanvasUnitsArePixels) {
    p.input().setScreenSize({1080, 1920});
    build();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    expectRect(bar->screenRect(), {0, 1720}, {1080, 1920});
    expectRect(button->screenRect(), {340, 610}, {740, 710});
    expectRect(badge->screenRect(), {20, 1730}, {120, 1780});
    EXPECT_EQ(glm::vec2(button->transform().position()), glm::vec2(540, 660)) << "a UI object's world position is its pivot in pixels";
}

TEST_F(UiLayout, AResizedScreenKeepsAnchorsAndScalesSizes) {
    p.input().setScreenSize({1080, 1920});
    build();
    p.input().setScreenSize({540, 960});  // half the reference: everything halves
    p.rt().frames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    expectRect(bar->screenRect(), {0, 860}, {540, 960});
    expectRect(button->screenRect(), {170, 305}, {370, 355});

    p.input().setScreenSize({1080, 960});  // wider than 9:16: the bar still spans the width, the button stays centred
    p.rt().frames(1);
    const float k = canvas->scaleFactor();
    // The blend is a geometric mean: ratios of 1 and 0.5 give sqrt(1 * 0.5), about 0.707, where a
    // plain average would give 0.75.
    EXPECT_NEAR(k, std::sqrt(0.5f), 1e-5f) << "width and height ratios blend half and half";
    expectRect(bar->screenRect(), {0, 960 - 200 * k}, {1080, 960});
    EXPECT_NEAR(button->screenRect().center().x, 540, 0.01f);
    EXPECT_NEAR(button->screenRect().center().y, 480 - 300 * k, 0.01f);
}

TEST_F(UiLayout, ExpandMatchesTheShortSideSoTheReferenceLayoutStaysOnScreen) {
    p.input().setScreenSize({1080, 1920});
    build();
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    const struct {
        glm::vec2 screen;
        float scale;  // the smaller of the two ratios
    } shapes[] = {
        {{1080, 2340}, 1.0f},               // taller than 9:16: the width decides
        {{1536, 2048}, 2048.0f / 1920},     // 4:3: the height decides
        {{1280, 720}, 720.0f / 1920},       // landscape: the height decides
        {{540, 960}, 0.5f},                 // the reference aspect: both agree
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.screen.x << "x" << s.screen.y);
        p.input().setScreenSize(s.screen);
        p.rt().frames(1);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), s.scale);
        // The bar spans the top edge; the centred button keeps its reference size and offset.
        expectRect(bar->screenRect(), {0, s.screen.y - 200 * s.scale}, {s.screen.x, s.screen.y});
        // The button's centre is 300 units below the screen's and its half height is 50, hence
        // -350 and -250; at 1280x720 the scale of 0.375 makes that 131.25 and 93.75 pixels below
        // the middle.
        expectRect(button->screenRect(), s.screen * 0.5f + glm::vec2(-200, -350) * s.scale,
                   s.screen * 0.5f + glm::vec2(200, -250) * s.scale);
    }
}

TEST_F(UiLayout, MovingTheTransformMovesTheAnchoredPositionAndSurvivesTheNextLayout) {
    p.input().setScreenSize({1080, 1920});
    build();
    // The written position has to be carried back into the anchored position, or the next layout
    // would return the button to its old offset. From the centre anchor (540, 960) the new offset
    // is (-440, -760).
    button->transform().setPosition({100, 200, 0});
    p.rt().frames(1);
    EXPECT_EQ(glm::vec2(button->transform().position()), glm::vec2(100, 200));
    EXPECT_EQ(button->anchoredPosition, glm::vec2(100 - 540, 200 - 960));

    button->anchoredPosition = {0, 0};  // and the field still moves it
    p.rt().frames(1);
    EXPECT_EQ(glm::vec2(button->transform().position()), glm::vec2(540, 960));
}

TEST_F(UiLayout, ACopyParentedKeepingItsWorldPositionStaysWhereItWasPut) {
    p.input().setScreenSize({1080, 1920});
    build();
    Scene& s = *p.runtime().activeScene();
    GameObject& star = s.createObject("Star");
    star.addComponent<RectTransform>().sizeDelta = {40, 40};
    star.transform().setPosition({300, 400, 0});
    // Without a second argument, setParent keeps the world position, so the offset must be worked
    // out anew against the bar; a layout still using the old one would move the star.
    star.transform().setParent(&bar->transform());
    p.rt().frames(2);
    EXPECT_EQ(glm::vec2(star.transform().position()), glm::vec2(300, 400));
}

TEST_F(UiLayout, ScreenPointsConvertIntoARectanglesLocalPlane) {
    p.input().setScreenSize({540, 960});
    build();
    glm::vec2 local;
    ASSERT_TRUE(screenPointToLocalPointInRectangle(*button, {270, 330}, nullptr, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    // At scale 0.5 the pivot is at pixel (270, 330). This top-right corner is (100, 25) pixels
    // away, and dividing by 0.5 gives (200, 50) units.
    ASSERT_TRUE(screenPointToLocalPointInRectangle(*button, {370, 355}, nullptr, local));
    EXPECT_NEAR(local.x, 200, 1e-3f) << "local points are canvas units, not pixels";
    EXPECT_NEAR(local.y, 50, 1e-3f);

    // A zero scale on x and y has no inverse, so no local point exists. Both calls see the new
    // scale without a frame in between.
    button->transform().setLocalScale({0, 0, 1});  // a collapsed element maps nothing
    EXPECT_FALSE(screenPointToLocalPointInRectangle(*button, {270, 330}, nullptr, local));
    EXPECT_FALSE(button->containsScreenPoint({270, 330}));
}

// The frame lays out only what changed: each kind of change shows in the frame
// it was made, and a frame that changed nothing lays nothing out.
TEST_F(UiLayout, AFrameThatChangedNothingLaysNothingOut) {
    p.input().setScreenSize({1080, 1920});
    build();
    Scene& s = *p.runtime().activeScene();
    const uint64_t before = canvasLayoutCount(s);
    p.rt().frames(3);
    EXPECT_EQ(canvasLayoutCount(s), before);
    expectRect(button->screenRect(), {340, 610}, {740, 710});
}

TEST_F(UiLayout, EachKindOfChangeIsLaidOutInTheFrameItWasMade) {
    struct Case {
        const char* what;
        std::function<void(UiScene&)> change;
        std::function<void(UiScene&)> check;
    };
    // Expected values start from the reference layout at scale 1. Halving the reference resolution
    // doubles the scale, and a scale written to the canvas by hand is replaced by the computed 1.
    // A pivot of (0, 0) puts the button's lower-left corner at (540, 660), where its centre was.
    const Case cases[] = {
        {"screen size", [](UiScene& t) { t.p.input().setScreenSize({540, 960}); },
         [](UiScene& t) { expectRect(t.button->screenRect(), {170, 305}, {370, 355}); }},
        {"canvas matching", [](UiScene& t) { t.canvas->referenceResolution = {540, 960}; },
         [](UiScene& t) { EXPECT_FLOAT_EQ(t.canvas->scaleFactor(), 2.0f); }},
        {"canvas scale", [](UiScene& t) { t.canvas->transform().setLocalScale({3, 3, 1}); },
         [](UiScene& t) { EXPECT_EQ(t.canvas->transform().localScale(), glm::vec3(1, 1, 1)); }},
        {"size", [](UiScene& t) { t.button->sizeDelta = {200, 100}; },
         [](UiScene& t) { expectRect(t.button->screenRect(), {440, 610}, {640, 710}); }},
        {"anchored position", [](UiScene& t) { t.button->anchoredPosition = {0, 0}; },
         [](UiScene& t) { expectRect(t.button->screenRect(), {340, 910}, {740, 1010}); }},
        {"pivot", [](UiScene& t) { t.button->pivot = {0, 0}; },
         [](UiScene& t) { expectRect(t.button->screenRect(), {540, 660}, {940, 760}); }},
        // The bar's branch goes with it: the badge sits in the bar's new rectangle.
        {"anchors", [](UiScene& t) { t.bar->anchorMin = t.bar->anchorMax = {0, 0}; t.bar->pivot = {0, 0}; },
         [](UiScene& t) { expectRect(t.badge->screenRect(), {20, 10}, {120, 60}); }},
        {"transform position", [](UiScene& t) { t.button->transform().setPosition({100, 200, 0}); },
         [](UiScene& t) { EXPECT_EQ(t.button->anchoredPosition, glm::vec2(100 - 540, 200 - 960)); }},
        {"parent", [](UiScene& t) { t.badge->transform().setParent(&t.button->transform(), false); },
         [](UiScene& t) { expectRect(t.badge->screenRect(), {360, 620}, {460, 670}); }},
        // The layout reaches inactive elements too, so one shows laid out when it is switched on.
        {"inactive element", [](UiScene& t) { t.badge->gameObject().setActive(false); t.badge->sizeDelta = {60, 50}; },
         [](UiScene& t) { expectRect(t.badge->screenRect(), {20, 1730}, {80, 1780}); }},
        {"new element", [](UiScene& t) {
             Scene& s = *t.p.runtime().activeScene();
             // Stored in badge so that the check can reach it. Anchor and pivot are both the
             // top-right corner, so the tag ends at the button's corner (740, 710).
             t.badge = &uiObject(s, "Tag", &t.button->transform(), {1, 1}, {1, 1}, {1, 1}, {50, 50});
         },
         [](UiScene& t) { expectRect(t.badge->screenRect(), {690, 660}, {740, 710}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiScene t;
        t.p.input().setScreenSize({1080, 1920});
        t.build();
        // An extra frame before counting, so that the rise below comes from the change alone and
        // not from building the scene.
        t.p.rt().frames(1);
        Scene& s = *t.p.runtime().activeScene();
        const uint64_t before = canvasLayoutCount(s);
        c.change(t);
        t.p.rt().frames(1);
        c.check(t);
        // Exactly one: a change that writes several fields, as the anchors case does, still costs
        // a single layout.
        EXPECT_EQ(canvasLayoutCount(s), before + 1) << "laid out once, in the frame of the change";
    }
}
