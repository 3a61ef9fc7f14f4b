/*
 * Sets the text anew on each enabling: the crash wording goes in first, and a radar with a Caught
 * verdict then overwrites it.
 */
#include "EndCauseText.h"

#include "core/CrashCause.h"
#include "flow/RadarFlash.h"
#include "presentation.h"

namespace game {

void EndCauseText::onEnable() {
    auto* text = getComponent<engine::Text>();
    if (!text) return;
    text->setText(crashCauseText(crashCause(scene())));
    for (const RadarFlash* radar : scene().findObjectsOfType<RadarFlash>())
        if (radar->verdict() == RadarFlash::Verdict::Caught) text->setText(caughtSpeedText(radar->caughtSpeed(), radar->limit()));
}

}  // namespace game
