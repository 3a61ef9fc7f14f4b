#pragma once
// A runtime for tests: a registry, an in-memory store and helpers to build a
// tiny scene in code, make it active and step frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/Registry.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"

namespace testing_support {

class TestRuntime {
public:
    explicit TestRuntime(std::function<void(engine::ComponentRegistry&)> registerTypes = {},
                         std::filesystem::path assetDir = {})
        : registry_(makeRegistry(std::move(registerTypes))), runtime_(*registry_, {std::move(assetDir), nullptr}) {}

    engine::Runtime& runtime() { return runtime_; }
    engine::ComponentRegistry& registry() { return *registry_; }

    // Builds a scene with `fill`, activates it (creation hooks run) and returns it.
    engine::Scene& activate(const std::function<void(engine::Scene&)>& fill, std::string name = "test", int index = 0) {
        auto scene = std::make_unique<engine::Scene>(runtime_, std::move(name), index);
        fill(*scene);
        runtime_.scenes().loadBuiltScene(std::move(scene));
        runtime_.scenes().activatePending();
        return *runtime_.activeScene();
    }

    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) runtime_.frame(dt);
    }
    // Steps frames until `seconds` of game time have passed.
    void run(double seconds, float dt = 1.0f / 60.0f) {
        const double end = runtime_.time().time() + seconds - 1e-9;
        while (runtime_.time().time() < end) runtime_.frame(dt);
    }

private:
    static std::unique_ptr<engine::ComponentRegistry> makeRegistry(std::function<void(engine::ComponentRegistry&)> f) {
        auto r = std::make_unique<engine::ComponentRegistry>();
        if (f) f(*r);
        return r;
    }
    std::unique_ptr<engine::ComponentRegistry> registry_;
    engine::Runtime runtime_;
};

}  // namespace testing_support
