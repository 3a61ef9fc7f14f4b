#pragma once
// A test runtime with the presentation layer in its frame (pointer events,
// camera brains, layout), helpers to build user-interface objects in code,
// and touches given in screen pixels (origin bottom-left).
#include "input/Input.h"
#include "present/Presentation.h"
#include "scene/Scene.h"
#include "support/TestRuntime.h"
#include "ui/RectTransform.h"

namespace testing_support {

class PresentRuntime {
public:
    explicit PresentRuntime(std::function<void(engine::ComponentRegistry&)> extra = {}, std::filesystem::path assets = {})
        : rt_([extra](engine::ComponentRegistry& r) {
              engine::registerPresentationComponents(r);
              if (extra) extra(r);
          },
              std::move(assets)) {
        rt_.runtime().addStage(stage_);
    }

    TestRuntime& rt() { return rt_; }
    engine::Runtime& runtime() { return rt_.runtime(); }
    engine::Input& input() { return rt_.runtime().input(); }

    void down(glm::vec2 p, int finger = 0) { input().queue({engine::PointerEvent::Kind::Down, finger, p}); }
    void move(glm::vec2 p, int finger = 0) { input().queue({engine::PointerEvent::Kind::Move, finger, p}); }
    void up(glm::vec2 p, int finger = 0) { input().queue({engine::PointerEvent::Kind::Up, finger, p}); }
    // Down in one frame, up in the next.
    void tap(glm::vec2 p) {
        down(p);
        rt_.frames(1);
        up(p);
        rt_.frames(1);
    }

private:
    engine::PresentationStage stage_;  // before the runtime, which calls it until it is gone
    TestRuntime rt_;
};

// An object with a rectangle under `parent`.
inline engine::RectTransform& uiObject(engine::Scene& s, const std::string& name, engine::Transform* parent, glm::vec2 anchorMin,
                                       glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 size, glm::vec2 position = {0, 0}) {
    auto& r = s.createObject(name, parent).addComponent<engine::RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.sizeDelta = size;
    r.anchoredPosition = position;
    return r;
}

}  // namespace testing_support
