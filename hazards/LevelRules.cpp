/*
 * Checks how a level's hazards are wired and returns one line of text per problem; an empty list
 * means that no rule here was broken. hazardLevelProblems passes the scene through five checks in
 * turn, which share one Report that puts the object's path and class name before each message. The
 * checks look for empty references, short lists, missing components, vehicle paths that no despawn
 * trigger crosses, and hazards without a sign. They only report: nothing in the level is repaired.
 */
#include "LevelRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "anim/Animator.h"
#include "core/Tags.h"
#include "hazards/CrossWalk.h"
#include "hazards/HazardWarning.h"
#include "hazards/Human.h"
#include "hazards/Obstacle.h"
#include "hazards/Traffic.h"
#include "hazards/Train.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace game {
namespace {

// Built from the object upwards, each parent's name going in front: a Gate under Crossing under
// Road gives "Road/Crossing/Gate".
std::string pathOf(const engine::GameObject& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

// The class name a level's author wrote, also for components added from code.
std::string kindOf(const engine::Component& c) {
    // A component without a type() is matched by cast against the classes reported on below. A
    // class newly reported on needs its line here too, or such a component falls through to the
    // plain typeName().
    if (c.type()) return std::string(c.typeName());
    if (dynamic_cast<const CrossWalk*>(&c)) return "CrossWalk";
    if (dynamic_cast<const CrossWalk2*>(&c)) return "CrossWalk2";
    if (dynamic_cast<const CrossWalkExit*>(&c)) return "CrossWalkExit";
    if (dynamic_cast<const TrainPoint*>(&c)) return "TrainPoint";
    if (dynamic_cast<const CarInstantiate*>(&c)) return "CarInstantiate";
    if (dynamic_cast<const CarInstantiate3Way*>(&c)) return "CarInstantiate3Way";
    if (dynamic_cast<const EnvExcavator*>(&c)) return "EnvExcavator";
    if (dynamic_cast<const Obstacle*>(&c)) return "Obstacle";
    if (dynamic_cast<const HazardWarning*>(&c)) return "HazardWarning";
    return std::string(c.typeName());
}

// Formats a problem and appends it to the caller's list. It holds that list by reference, so the
// list must outlive it. A message reads like: 'Road/Walk' (CrossWalk): lists 3 pedestrians in
// 'Humans'; it starts 4.
class Report {
public:
    explicit Report(std::vector<std::string>& out) : out_(out) {}
    void operator()(const engine::Component& where, const std::string& what) {
        out_.push_back(std::string("'") + pathOf(where.gameObject()) + "' (" + kindOf(where) + "): " + what);
    }

private:
    std::vector<std::string>& out_;
};

// Whether the ray from `from` along `axis` passes through the box of `box`.
bool rayHitsBox(glm::vec3 from, glm::vec3 axis, const engine::BoxCollider& box) {
    const engine::Transform& t = box.transform();
    // The ray is taken into the box's own space, with the box's centre as origin, so a turned or
    // scaled box can be tested as a plain one.
    const glm::vec3 origin = t.inverseTransformPoint(from) - box.center();
    const glm::vec3 scale = t.lossyScale();
    // Dividing by the scale keeps distances along the ray in world units, although the box is
    // measured in its own.
    const glm::vec3 dir = t.inverseTransformDirection(axis) / scale;
    const glm::vec3 half = box.size() * 0.5f;
    // The stretch of the ray that is inside the box on all axes handled so far. Starting near at 0
    // rules out a box that lies wholly behind the start, since its far ends up below 0.
    float near = 0, far = std::numeric_limits<float>::max();
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to these two faces never crosses them: it misses if it starts outside
        // them, and otherwise this axis sets no limit. This also avoids dividing by zero.
        if (std::abs(dir[k]) < 1e-9f) {
            if (std::abs(origin[k]) > half[k]) return false;
            continue;
        }
        // Distances to the two faces. With half 2, origin -10 and dir 1 they are 8 and 12; with
        // origin 10 and dir -1 they come out as 12 and 8, hence the swap.
        float a = (-half[k] - origin[k]) / dir[k], b = (half[k] - origin[k]) / dir[k];
        if (a > b) std::swap(a, b);
        near = std::max(near, a);
        far = std::min(far, b);
        // The ray has left the box on one axis before entering it on another, so it passes by.
        if (near > far) return false;
    }
    return true;
}

void checkCrossWalks(engine::Scene& scene, Report& report) {
    for (CrossWalkBase* walk : scene.findObjectsOfType<CrossWalkBase>(true)) {
        // Only a short list is a problem. Entries beyond the fourth are allowed, but the loop
        // below checks them as well.
        if (walk->Humans.size() < CrossWalkBase::kSlots)
            report(*walk, std::string("lists ") + std::to_string(walk->Humans.size()) + " pedestrians in 'Humans'; it starts " +
                              std::to_string(CrossWalkBase::kSlots));
        for (size_t i = 0; i < walk->Humans.size(); ++i) {
            const engine::GameObject* p = walk->Humans[i].get();
            const std::string slot = std::string("'Humans' item ") + std::to_string(i);
            // The chain stops at the first thing missing, so a slot gives at most one line;
            // another fault in it shows up once the first is mended.
            if (!p) report(*walk, slot + " is empty");
            else if (!p->getComponent<Human>()) report(*walk, slot + " ('" + p->name() + "') has no Human");
            else if (!p->getComponent<engine::Rigidbody>()) report(*walk, slot + " ('" + p->name() + "') has no Rigidbody");
            else if (!p->getComponentInChildren<Ragdoll>(true)) report(*walk, slot + " ('" + p->name() + "') has no Ragdoll");
            else if (!p->getComponentInChildren<engine::Animator>(true)) report(*walk, slot + " ('" + p->name() + "') has no Animator");
        }
        // Without this trigger CrossWalkBase::armed stays false and no pedestrian is ever set
        // walking.
        if (!walk->crossWalkCol || !walk->crossWalkCol->getComponent<CrossWalkCol>())
            report(*walk, "'crossWalkCol' names no object with a CrossWalkCol");
    }
    for (CrossWalkExit* exit : scene.findObjectsOfType<CrossWalkExit>(true)) {
        // CrossWalkExit looks up a CrossWalk on this object and stops nobody if there is none. A
        // CrossWalk2 is tested for first, so that it gets the message that explains it.
        const engine::GameObject* target = exit->CrossWalk.get();
        if (!target) report(*exit, "'CrossWalk' names no object");
        else if (target->getComponent<CrossWalk2>())
            report(*exit, std::string("'CrossWalk' points at '") + target->name() + "', a CrossWalk2: an exit stops only a CrossWalk's pedestrians");
        else if (!target->getComponent<CrossWalk>())
            report(*exit, std::string("'CrossWalk' points at '") + target->name() + "', which has no CrossWalk");
    }
}

void checkTrains(engine::Scene& scene, Report& report) {
    for (TrainPoint* point : scene.findObjectsOfType<TrainPoint>(true)) {
        if (!point->Train || !point->Train->getComponent<Train>()) report(*point, "'Train' names no object with a Train");
        if (point->RRSigns.size() < TrainPoint::kSigns)
            report(*point, std::string("lists ") + std::to_string(point->RRSigns.size()) + " signs in 'RRSigns'; it lights 2");
        // Both bounds are needed: a short list must not be read past its end, and signs beyond
        // kSigns are not checked.
        for (size_t i = 0; i < point->RRSigns.size() && i < TrainPoint::kSigns; ++i)
            if (!point->RRSigns[i] || !point->RRSigns[i]->getComponentInChildren<engine::Animator>(true))
                report(*point, std::string("'RRSigns' item ") + std::to_string(i) + " has no Animator");
    }
}

// A template must make a moving vehicle the despawn trigger can take away.
void checkTemplate(engine::Scene& scene, const engine::PrefabRef& prefab, size_t i, const CarSpawnerBase& spawner, Report& report) {
    const std::string item = std::string("'Cars' item ") + std::to_string(i);
    if (!prefab) return report(spawner, item + " is empty");
    // The template is copied into a scene of its own, so the level under check gains no vehicle
    // from it.
    engine::Scene scratch(scene.runtime(), "template check", -1);
    engine::GameObject* copy = engine::instantiate(scratch, *prefab);
    if (!copy) return report(spawner, item + " cannot be copied");
    // EnvCar must sit on the root itself, while the EnvCarCollider may be on the root or further
    // down.
    if (!copy->getComponent<EnvCar>()) report(spawner, item + " has no EnvCar on its root");
    if (!copy->getComponentInChildren<EnvCarCollider>(true)) report(spawner, item + " has no EnvCarCollider");
    // One collider with the tag is enough, wherever it sits in the copy.
    bool despawnable = false;
    for (engine::Collider* c : copy->getComponentsInChildren<engine::Collider>(true)) despawnable |= c->compareTag(tags::Car);
    if (!despawnable) report(spawner, item + " has no collider tagged \"Car\": the despawn trigger cannot take it");
}

void checkSpawners(engine::Scene& scene, Report& report) {
    const auto exits = scene.findObjectsOfType<CarInstExit>(true);
    // Whether vehicles leaving a point along the axis meet a despawn trigger. Only trigger boxes
    // on the CarInstExit's own object count, not solid ones or those of its children.
    auto reachesExit = [&](glm::vec3 from, const glm::vec3& axis) {
        for (CarInstExit* exit : exits)
            for (engine::BoxCollider* box : exit->gameObject().getComponents<engine::BoxCollider>())
                if (box->isTrigger() && rayHitsBox(from, axis, *box)) return true;
        return false;
    };
    // Shared by both kinds of spawner, which differ only in where their vehicles start.
    auto check = [&](CarSpawnerBase& spawner, const std::vector<glm::vec3>& starts) {
        if (spawner.Cars.size() < CarSpawnerBase::kTemplates)
            report(spawner, std::string("lists ") + std::to_string(spawner.Cars.size()) + " templates in 'Cars'; it draws from 4");
        for (size_t i = 0; i < spawner.Cars.size(); ++i) checkTemplate(scene, spawner.Cars[i], i, spawner, report);
        const auto axis = directionAxis(spawner.direction);
        // With no axis there is no path to follow, so the search for an exit is left out.
        if (!axis) {
            report(spawner, std::string("direction ") + std::to_string(spawner.direction) + " moves nothing: its vehicles never reach a despawn trigger");
            return;
        }
        // Every start needs an exit of its own on its path; one blocked lane is reported even if
        // the others are fine.
        for (size_t k = 0; k < starts.size(); ++k)
            if (!reachesExit(starts[k], *axis))
                report(spawner, (starts.size() > 1 ? std::string("way point ") + std::to_string(k) + ": " : std::string()) +
                                    "no CarInstExit lies on the vehicles' path: the scene would grow without bound");
    };
    // This spawner's one start is its own position, so its messages carry no way point number.
    for (CarInstantiate* s : scene.findObjectsOfType<CarInstantiate>(true)) check(*s, {s->transform().position()});
    for (CarInstantiate3Way* s : scene.findObjectsOfType<CarInstantiate3Way>(true)) {
        if (s->WayPoints.size() < CarInstantiate3Way::kWayPoints)
            report(*s, std::string("lists ") + std::to_string(s->WayPoints.size()) + " way points in 'WayPoints'; it draws from 3");
        std::vector<glm::vec3> starts;
        // Empty way points are reported and left out, as they have no position to trace from.
        for (size_t k = 0; k < s->WayPoints.size(); ++k) {
            if (s->WayPoints[k]) starts.push_back(s->WayPoints[k]->position());
            else report(*s, std::string("'WayPoints' item ") + std::to_string(k) + " is empty");
        }
        check(*s, starts);
    }
}

// Excavators may keep their Animator on a child, but an Obstacle needs its EnvCar, box and body on
// the same object. Each missing part gets its own line.
void checkMachines(engine::Scene& scene, Report& report) {
    for (EnvExcavator* e : scene.findObjectsOfType<EnvExcavator>(true)) {
        if (!e->ColliderEx || !e->ColliderEx->getComponent<EnvCarCollider>()) report(*e, "'ColliderEx' names no object with an EnvCarCollider");
        if (!e->gameObject().getComponentInChildren<engine::Animator>(true)) report(*e, "has no Animator");
    }
    for (Obstacle* o : scene.findObjectsOfType<Obstacle>(true)) {
        const engine::GameObject& g = o->gameObject();
        if (!g.getComponent<EnvCar>()) report(*o, "has no EnvCar beside it");
        if (!g.getComponent<engine::BoxCollider>()) report(*o, "has no BoxCollider beside it");
        if (!g.getComponent<engine::Rigidbody>()) report(*o, "has no Rigidbody beside it");
    }
}

// Every crosswalk, cross street and railway crossing is announced by a sign of its kind.
void checkWarnings(engine::Scene& scene, Report& report) {
    std::vector<const engine::GameObject*> announced;
    for (HazardWarning* w : scene.findObjectsOfType<HazardWarning>(true)) {
        if (!HazardWarning::knownKind(w->kind)) report(*w, "kind '" + w->kind + "' is none of crosswalk, crossroad, railway");
        if (!w->plate) report(*w, "'plate' names no MeshRenderer: nothing shows the warning");
        // A sign with an unknown kind or no plate still counts as announcing its hazard, so that
        // mistake brings no second line about a missing sign.
        if (!w->hazard) report(*w, "'hazard' names no object");
        else announced.push_back(w->hazard.get());
    }
    // Objects are compared by address: a sign must name the very object that holds the hazard
    // component, as its parent or child does not match.
    auto needsSign = [&](const engine::Component& hazard) {
        if (std::find(announced.begin(), announced.end(), &hazard.gameObject()) == announced.end())
            report(hazard, "no warning sign (HazardWarning) announces it");
    };
    for (CrossWalkBase* walk : scene.findObjectsOfType<CrossWalkBase>(true)) needsSign(*walk);
    for (TrainPoint* point : scene.findObjectsOfType<TrainPoint>(true)) needsSign(*point);
    // Searching by the base class finds both kinds of spawner in one pass.
    for (CarSpawnerBase* spawner : scene.findObjectsOfType<CarSpawnerBase>(true)) needsSign(*spawner);
}

}  // namespace

// Problems come out in the order of the checks, grouped by subject rather than by object.
std::vector<std::string> hazardLevelProblems(engine::Scene& scene) {
    std::vector<std::string> problems;
    Report report(problems);
    checkCrossWalks(scene, report);
    checkTrains(scene, report);
    checkSpawners(scene, report);
    checkMachines(scene, report);
    checkWarnings(scene, report);
    return problems;
}

}  // namespace game
