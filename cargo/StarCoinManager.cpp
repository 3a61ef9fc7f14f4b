#include "StarCoinManager.h"

#include "scene/PrefabPool.h"
#include "tween/Tweens.h"

namespace game {

namespace {

// The stars in flight of a scene. A tween's callback names its star's entry
// by index and generation, which fits in the callback's own storage; the
// scene keeps the entries as it keeps its tweens, so no callback outlives its
// entry.
class StarFlights : public engine::SceneService {
public:
    explicit StarFlights(engine::Scene&) { entries_.reserve(kRoom); }

    struct Id {
        StarFlights* flights;
        uint32_t index, generation;
    };
    Id add(engine::GameObject& star, std::function<void()> onComplete) {
        size_t i = 0;
        // A star destroyed in flight took its tween with it: its entry is free.
        while (i < entries_.size() && entries_[i].busy && entries_[i].star) ++i;
        if (i == entries_.size()) entries_.emplace_back();
        Entry& e = entries_[i];
        e.star = &star;
        e.onComplete = std::move(onComplete);
        e.busy = true;
        ++e.generation;
        return {this, static_cast<uint32_t>(i), e.generation};
    }
    // The star is at the counter: its callback, then the star goes.
    void arrive(uint32_t index, uint32_t generation) {
        Entry& e = entries_[index];
        if (!e.busy || e.generation != generation) return;
        e.busy = false;
        std::function<void()> onComplete = std::move(e.onComplete);
        const engine::Ref<engine::GameObject> star = e.star;
        if (onComplete) onComplete();
        if (!star) return;
        star->scene().service<engine::Tweens>().complete(star->transform());
        star->scene().destroy(*star);
    }

private:
    static constexpr size_t kRoom = 16;
    struct Entry {
        engine::Ref<engine::GameObject> star;
        std::function<void()> onComplete;
        uint32_t generation = 0;
        bool busy = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace

void StarCoinManager::validate() const {
    if (!CoinPrefab) throw engine::FieldError("CoinPrefab", "the star template is missing");
    if (!target) throw engine::FieldError("target", "the star counter the stars fly to is missing");
    if (!m_parent) throw engine::FieldError("m_parent", "the rectangle the stars fly in is missing");
}

void StarCoinManager::start() {
    if (!cam) cam = engine::Camera::main(scene());
    if (CoinPrefab) engine::pool(scene(), CoinPrefab).reserve(kStarCopies);
    scene().service<StarFlights>();  // made now, not with the first star
    startSequence(captureTarget());
}

// The interface is laid out at the end of the first frame, so the counter's
// place is read right after it. Later moves of the counter are not followed:
// the stars fly to where it stood then.
engine::Sequence StarCoinManager::captureTarget() {
    co_await engine::nextFrame();
    if (target) screenPos3D = {target->transform().position().x, target->transform().position().y, 0};
}

void StarCoinManager::StartCoinMove(glm::vec3 _intial, std::function<void()> onComplete) {
    if (!CoinPrefab || !m_parent) return;
    const bool overlay = !canvas || canvas->renderMode == engine::CanvasRenderMode::ScreenSpaceOverlay;
    glm::vec2 local{0};
    if (!engine::screenPointToLocalPointInRectangle(*m_parent, screenPos3D, overlay ? nullptr : cam.get(), local)) return;
    engine::GameObject* star = engine::pool(scene(), CoinPrefab).take(_intial, glm::quat(1, 0, 0, 0));
    if (!star) return;
    star->transform().setParent(&m_parent->transform());
    const StarFlights::Id flight = scene().service<StarFlights>().add(*star, std::move(onComplete));
    engine::tweens(*this).moveLocal(star->transform(), {local.x, local.y, 0}, kFlightSeconds).onComplete([flight] {
        flight.flights->arrive(flight.index, flight.generation);
    });
}

glm::vec3 StarCoinManager::ScreenToViewPort(glm::vec3 screenPosition, glm::vec2 screenSize) {
    return {screenPosition.x / screenSize.x, screenPosition.y / screenSize.y, 0};
}

}  // namespace game
