#include "RadarFlash.h"

#include <fmt/format.h>

#include "core/PlayerController.h"
#include "core/SceneValues.h"
#include "tween/Tweens.h"

namespace game {

void RadarFlash::fields(engine::FieldList<RadarFlash>& f) {
    f("lamp", &RadarFlash::lamp)("readout", &RadarFlash::readout)("stripe", &RadarFlash::stripe)("passedColor", &RadarFlash::passedColor)(
        "caughtColor", &RadarFlash::caughtColor)("popScale", &RadarFlash::popScale)("popSeconds", &RadarFlash::popSeconds);
}

void RadarFlash::onTriggerEnter(engine::Collider& other) {
    const auto* truck = other.gameObject().getComponentInParent<PlayerController>();
    const auto* radar = getComponent<RadarValue>();
    if (!truck || !radar) return;
    // The same reading and comparison the controller makes as it meets the radar.
    speed_ = truncatedReadout(truck->vMil);
    limit_ = radar->Limit;
    verdict_ = radarCatches(limit_, speed_) ? Verdict::Caught : Verdict::Passed;
    const engine::Color colour = verdict_ == Verdict::Caught ? caughtColor : passedColor;
    if (readout) readout->outlineColor = colour;
    if (stripe) stripe->setColor({colour.r, colour.g, colour.b, stripe->color().a});
    if (!lamp) return;
    lamp->setColor(colour);
    engine::Transform& t = lamp->transform();
    if (!lampRest_) lampRest_ = t.localScale();
    engine::Tweens& lib = engine::tweens(*this);
    lib.kill(t);
    // The way back is the radar's to start: the callback names only the radar, which fits in its own storage.
    lib.scale(t, *lampRest_ * popScale, popSeconds).onComplete([self = engine::Ref<RadarFlash>(this)] {
        if (self) self->shrinkLamp();
    });
}

void RadarFlash::shrinkLamp() {
    if (lamp && lampRest_) engine::tweens(*this).scale(lamp->transform(), *lampRest_, popSeconds);
}

std::string caughtSpeedText(int speed, int limit) {
    // "an" where the number is said with a vowel first: 8, 11, 18, 80…89, 800…, 11 000…
    const std::string digits = std::to_string(limit < 0 ? -limit : limit);
    const bool eight = digits[0] == '8';
    const bool elevenOrEighteen = digits.size() % 3 == 2 && (digits.rfind("11", 0) == 0 || digits.rfind("18", 0) == 0);
    return fmt::format("{} in {} {} zone", speed, eight || elevenOrEighteen ? "an" : "a", limit);
}

}  // namespace game
