#pragma once
// "+$10" rising from a money bale or a sell wall: a text on the play screen
// that starts where the object shows on screen, rises and fades, and is
// removed when its flight ends. Presentation only.
#include "engine.h"
#include "presentation.h"

namespace game {

// One popup in flight (the component of the popup template).
class MoneyPopup : public engine::Component {
public:
    float rise = 240;         // canvas units over the whole flight
    float flightTime = 0.9f;  // seconds; the popup is removed on the first frame at or after its end

    // Starts the flight at a screen point (pixels, origin bottom-left) showing "+$amount".
    void launch(glm::vec2 screenPoint, int amount);
    void update() override;

    static void fields(engine::FieldList<MoneyPopup>& f) {
        f("rise", &MoneyPopup::rise)("flightTime", &MoneyPopup::flightTime);
    }

private:
    void place(float progress);

    glm::vec2 from_{0};
    double startTime_ = 0;
    bool launched_ = false;
    bool timing_ = false;
    engine::Color colour_{1};
};

// On a container of the level screens' canvas: makes the popups.
class MoneyPopups : public engine::Component {
public:
    // Popups rising at once when the truck runs through a row of bales, with room to spare.
    static constexpr size_t kPopupCopies = 6;

    engine::PrefabRef popup;
    float lift = 2.5f;  // world units above the object's origin where the popup starts

    void start() override;

    void show(glm::vec3 worldPoint, int amount);

    static void fields(engine::FieldList<MoneyPopups>& f) { f("popup", &MoneyPopups::popup)("lift", &MoneyPopups::lift); }
};

// Shows a popup for `amount` at an object's position, if the scene has a popup maker.
void showMoneyPopup(engine::Scene& scene, glm::vec3 worldPoint, int amount);

}  // namespace game
