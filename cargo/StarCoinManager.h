#pragma once
// Flies a star from a screen point to the star counter each time an unloading
// area takes a piece off the truck; the counter's animator pulses on arrival.
#include <functional>

#include "engine.h"
#include "presentation.h"

namespace game {

class StarCoinManager : public engine::Component {
public:
    static constexpr float kFlightSeconds = 0.5f;
    // Stars in flight at once while a store unloads (one every 0.1 s), with room to spare.
    static constexpr size_t kStarCopies = 8;

    float speed = 0;  // kept for the scene; the stars fly by tween
    engine::Ref<engine::RectTransform> target;
    engine::Ref<engine::Animator> StarImgAnim;  // bool "isAddScore"
    engine::PrefabRef CoinPrefab;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> m_parent;  // the stars fly in its local plane

    void start() override;
    // The star template, the counter and the stars' parent are the scene's to give.
    void validate() const;

    // One star from the screen point `_intial` to the counter as it stood at
    // the first frame; `onComplete` runs when it arrives.
    void StartCoinMove(glm::vec3 _intial, std::function<void()> onComplete);

    // (x / screen width, y / screen height, 0). The engine has no global
    // screen, so the caller passes its size in pixels.
    static glm::vec3 ScreenToViewPort(glm::vec3 screenPosition, glm::vec2 screenSize);

    static void fields(engine::FieldList<StarCoinManager>& f) {
        using S = StarCoinManager;
        f("speed", &S::speed)("target", &S::target)("StarImgAnim", &S::StarImgAnim)("CoinPrefab", &S::CoinPrefab)("cam", &S::cam)(
            "canvas", &S::canvas)("m_parent", &S::m_parent);
    }

private:
    engine::Sequence captureTarget();

    glm::vec3 screenPos3D{0};  // the counter's screen point, once the first layout has placed it
};

}  // namespace game
