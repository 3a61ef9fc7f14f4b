// The debug overlay over a real level, gathered without GL: its readouts
// follow the run, and the world gets the trigger volumes and the route.
#include <gtest/gtest.h>

#include "core/PathFollower.h"
#include "DebugOverlay.h"
#include "physics/Collider.h"
#include "scene/Scene.h"
#include "support/GameUnderTest.h"

using testing_support::GameUnderTest;
using testing_support::TempAssets;

namespace {

// The scene is gathered into the list first and its interface items counted, then the overlay is
// gathered into the same list, so what the overlay added is the difference between two sizes.
TEST(DebugOverlay, ShowsTheRunAndDrawsTheTriggersAndTheRoute) {
    TempAssets data("DebugOverlay");
    GameUnderTest g(data.root());
    app::DebugOverlay overlay;
    engine::DrawList list;

    engine::gatherDrawList(g.scene(), list);
    const size_t sceneUi = list.ui.size();
    overlay.gather(g.scene(), list);
    EXPECT_TRUE(list.lines.empty()) << "hidden: nothing drawn";
    EXPECT_EQ(list.ui.size(), sceneUi);

    overlay.shown = true;
    g.down(540, 1400);
    // The finger stays down through these frames, so the run is under way when the readouts are
    // compared.
    g.frames(120);
    engine::gatherDrawList(g.scene(), list);
    const size_t playingUi = list.ui.size();
    overlay.gather(g.scene(), list);
    EXPECT_EQ(overlay.lines()[1], "state Playing");
    const auto& follower = *g.scene().findObjectOfType<game::PathFollower>();
    char distance[64];
    // The readouts are compared as text, so the format here must round as the overlay does: one
    // decimal.
    std::snprintf(distance, sizeof distance, "distance %.1f", follower.distance());
    EXPECT_EQ(overlay.lines()[3], distance);
    EXPECT_EQ(list.ui.size(), playingUi + 1 + overlay.lines().size()) << "a panel and its lines, over the interface";
    EXPECT_EQ(*list.ui.back().text, overlay.lines().back());

    size_t triggers = 0;
    // Counts the volumes whose edges are expected in the list: enabled triggers that are a box or
    // a sphere. Each is taken to add 12 lines.
    for (const engine::Collider* c : g.scene().findObjectsOfType<engine::Collider>())
        if (c->enabled() && c->isTrigger() &&
            (dynamic_cast<const engine::BoxCollider*>(c) || dynamic_cast<const engine::SphereCollider*>(c)))
            ++triggers;
    ASSERT_GT(triggers, 0u);
    // The sizes are unsigned, so fewer lines than 12 per trigger would wrap to a huge number here;
    // the check below reports that case.
    const size_t routeSegments = list.lines.size() - 12 * triggers;
    EXPECT_GT(list.lines.size(), 12 * triggers) << "the route after the volumes' edges";
    const float length = follower.pathSource->length();
    // A remainder counts as one more segment: a route of 101 units gives ceil(50.5) = 51.
    EXPECT_EQ(routeSegments, static_cast<size_t>(std::ceil(length / 2.0f))) << "a segment every 2 units of the route";

    g.press(engine::Key::Escape);
    // Only the readouts are examined from here on, so it does not matter what the list still holds
    // from before.
    overlay.gather(g.scene(), list);
    EXPECT_EQ(overlay.lines()[1], "state Playing (paused)");
}

}  // namespace
