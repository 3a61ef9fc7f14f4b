#pragma once
// A crosswalk: the truck entering its approach trigger sets four pedestrians
// walking one after another; a far-side trigger takes those who crossed off
// the road, and an exit trigger behind it frees the shared keys for the next
// crosswalk on the route.
#include <array>
#include <string>
#include <vector>

#include "engine.h"

namespace game {

// The approach trigger: remembers that the truck entered it.
class CrossWalkCol : public engine::Component {
public:
    bool isAct = false;
    void onTriggerEnter(engine::Collider& other) override;
    static void fields(engine::FieldList<CrossWalkCol>& f) { f("isAct", &CrossWalkCol::isAct); }
};

// What CrossWalk and CrossWalk2 share; they differ only in their keys.
class CrossWalkBase : public engine::Component {
public:
    static constexpr int kSlots = 4;

    std::vector<engine::Ref<engine::GameObject>> Humans;
    engine::Ref<engine::GameObject> crossWalkCol;
    float moveX = 0;
    glm::vec3 goalPosition{0};

    void start() override;
    void update() override;

    // The progress key of each pedestrian slot.
    virtual const std::array<std::string, kSlots>& keys() const = 0;
    // Whether the truck has entered the approach (a missing trigger reads as no).
    bool armed() const;

    engine::Sequence man01();
    engine::Sequence man02();
    engine::Sequence man03();
    engine::Sequence man04();

protected:
    template <class C>
    static void crossWalkFields(engine::FieldList<C>& f) {
        using B = CrossWalkBase;
        f("Humans", static_cast<std::vector<engine::Ref<engine::GameObject>> C::*>(&B::Humans))(
            "crossWalkCol", static_cast<engine::Ref<engine::GameObject> C::*>(&B::crossWalkCol))(
            "moveX", static_cast<float C::*>(&B::moveX))("goalPosition", static_cast<glm::vec3 C::*>(&B::goalPosition));
    }

private:
    engine::Sequence pedestrianStep(int slot, float delay);
};

class CrossWalk : public CrossWalkBase {
public:
    const std::array<std::string, kSlots>& keys() const override;
    static void fields(engine::FieldList<CrossWalk>& f) { crossWalkFields(f); }
};

class CrossWalk2 : public CrossWalkBase {
public:
    const std::array<std::string, kSlots>& keys() const override;
    static void fields(engine::FieldList<CrossWalk2>& f) { crossWalkFields(f); }
};

// The far side: a pedestrian who reaches it leaves the road.
class CrossWalkEnd : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
};

// Behind the crosswalk: frees "isAct01" to "isAct04" and stops the
// pedestrians of its `CrossWalk` (never a CrossWalk2's).
class CrossWalkExit : public engine::Component {
public:
    engine::Ref<engine::GameObject> CrossWalk;
    void onTriggerEnter(engine::Collider& other) override;
    static void fields(engine::FieldList<CrossWalkExit>& f) { f("CrossWalk", &CrossWalkExit::CrossWalk); }
};

}  // namespace game
