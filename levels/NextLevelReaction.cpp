/*
 * Turns a trigger contact with an object tagged as a truck into a LoadNextScene call.
 */
#include "NextLevelReaction.h"

#include "core/Tags.h"
#include "levels/LoadScene.h"

namespace game {

void NextLevelReaction::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag(tags::Truck)) return;
    if (LoadScene::intance) LoadScene::intance->LoadNextScene();
}

}  // namespace game
