// The ready screen of a real level says how to drive and shows it: "HOLD TO
// DRIVE", and a hand that comes down onto the touch spot and stays pressed
// while the spot swells, then lifts off.
#include <gtest/gtest.h>

#include "flow/HoldHint.h"
#include "presentation.h"
#include "scene/Scene.h"
#include "support/GameUnderTest.h"
#include "support/TempAssets.h"

using testing_support::GameUnderTest;
using testing_support::TempAssets;

TEST(ReadyScreen, SaysHoldToDriveAndItsHandHoldsTheSpotDown) {
    TempAssets data("ReadyScreen");
    GameUnderTest g(data.root());
    g.frames(1);
    ASSERT_TRUE(g.shown("/LevelUI/HomeUI"));
    EXPECT_EQ(g.scene().findByPath("/LevelUI/HomeUI/Shade/Title")->getComponent<engine::Text>()->text(), "HOLD TO DRIVE");
    const auto* hint = g.scene().findByPath("/LevelUI/HomeUI/Ring")->getComponent<game::HoldHint>();
    ASSERT_NE(hint, nullptr);
    engine::Transform& handPart = g.scene().findByPath("/LevelUI/HomeUI/Ring/Dot/Hand")->transform();
    engine::Transform& dot = g.scene().findByPath("/LevelUI/HomeUI/Ring/Dot")->transform();
    const engine::Transform& ring = g.scene().findByPath("/LevelUI/HomeUI/Ring")->transform();
    // One cycle at 60 fps: the hand is pressed (drawn at its own size) for the whole hold,
    // the dot swells through it, and both are back at rest before the next press.
    const float cycle = 2 * hint->pressSeconds + hint->holdSeconds + hint->restSeconds;
    int pressedFrames = 0;
    float biggestDot = 0, restingDot = 10;
    for (int f = 0; f < static_cast<int>(cycle * 60); ++f) {
        g.frames(1);
        const glm::vec3 hand = handPart.lossyScale() / ring.lossyScale();  // as drawn, riding on the dot
        if (std::abs(hand.x - 1) < 1e-4f) ++pressedFrames;
        biggestDot = std::max(biggestDot, dot.localScale().x);
        if (hand.x >= hint->liftedScale - 1e-4f) restingDot = std::min(restingDot, dot.localScale().x);
    }
    EXPECT_NEAR(pressedFrames / 60.0f, hint->holdSeconds, 2.0f / 60);
    EXPECT_NEAR(biggestDot, hint->heldDotScale, 0.05f);
    EXPECT_FLOAT_EQ(restingDot, 1) << "the spot is at rest while the hand is lifted";
}
