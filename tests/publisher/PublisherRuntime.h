#pragma once
// A runtime with the publisher's components, the start-up hook run on a
// first scene, and what the game logged meanwhile.
#include <gtest/gtest.h>

#include "log/Log.h"
#include "publisher/ApplicationPauseTracker.h"
#include "publisher/PublisherComponents.h"
#include "publisher/Quorvelle.h"
#include "publisher/SdkKey.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

namespace testing_support {

class PublisherTest : public ::testing::Test {
protected:
    // A first scene (built by `fill`), then the start-up hook and one frame.
    engine::Scene& launch(const std::function<void(engine::Scene&)>& fill = {}) {
        engine::Scene& s = rt.activate([&](engine::Scene& scene) {
            if (fill) fill(scene);
        });
        game::Quorvelle::InitializeOnLoad(s);
        rt.frames(1);
        return s;
    }
    engine::Scene& scene() { return *rt.runtime().activeScene(); }
    game::Quorvelle* quorvelle() { return game::Quorvelle::_instance.get(); }
    size_t trackers() {
        engine::GameObject* o = scene().findByPath("Quorvelle");
        return o ? o->getComponents<game::ApplicationPauseTracker>().size() : 0;
    }
    void backgroundAndBack() {
        rt.runtime().setPaused(true);
        rt.runtime().setPaused(false);
        rt.frames(1);
    }

    LogCapture log;
    TestRuntime rt{game::registerPublisherComponents};
};

}  // namespace testing_support
