// A tween fades a renderer's own colour and nobody else's.
#include <gtest/gtest.h>

#include "present/ColorTargets.h"
#include "support/PresentRuntime.h"

using namespace engine;

// Runs a colour tween on one of two renderers in the same scene, with the tween stage added for
// the test and removed after it, and checks that the other renderer keeps its colour.
TEST(ColorTargets, ATweenChangesOnlyTheRendererItWasGiven) {
    testing_support::PresentRuntime p;
    p.runtime().addStage(tweenStage());
    MeshRenderer *a = nullptr, *b = nullptr;
    p.rt().activate([&](Scene& s) {
        a = &s.createObject("A").addComponent<MeshRenderer>();
        b = &s.createObject("B").addComponent<MeshRenderer>();
    });
    const Color before = b->color();
    p.runtime().activeScene()->service<Tweens>().color(colorTarget(*a), {1, 0, 0, 1}, 0.5f);
    // Runs 0.1 s past the tween's end, so the exact final colour can be compared.
    p.rt().run(0.6);
    EXPECT_EQ(a->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(b->color(), before) << "each renderer has its own material";
    p.runtime().removeStage(tweenStage());
}
