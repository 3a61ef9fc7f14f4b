// Searches by type and by tag as loops that build no list: the same objects,
// in the same order, as the searches that return one.
#include <gtest/gtest.h>

#include "scene/Scene.h"
#include "support/TestRuntime.h"

using namespace engine;
using testing_support::TestRuntime;

namespace {

// Fills a scene with five tagged objects and compares what the type and tag searches yield with
// written-out lists, which pin both the members and their order. names() walks a search and turns
// what it yields into object names. The last part creates matching objects while a search is still
// being walked, then searches again.
struct Marker : Component {};
struct SpecialMarker : Marker {};

template <class Range>
std::vector<std::string> names(Range&& range) {
    std::vector<std::string> out;
    for (auto* item : range) {
        // A tag search yields objects and a type search yields components, whose name is that of
        // the object they sit on.
        if constexpr (std::is_same_v<decltype(item), GameObject*>) out.push_back(item->name());
        else out.push_back(item->gameObject().name());
    }
    return out;
}

}  // namespace

TEST(Searches, LoopsSeeWhatTheListSearchesSeeAndNothingTheyCreate) {
    TestRuntime rt;
    Scene& s = rt.activate([](Scene& s) {
        for (const char* n : {"a", "b", "hidden", "c", "gone"}) {
            GameObject& o = s.createObject(n);
            o.setTag(n[0] == 'b' ? "Other" : "Lamp");
            if (n[0] == 'c') o.addComponent<SpecialMarker>();
            else o.addComponent<Marker>();
        }
    });
    s.findByPath("hidden")->setActive(false);
    s.destroy(*s.findByPath("gone"));  // still there until the frame ends

    EXPECT_EQ(names(s.objectsOfType<Marker>()), (std::vector<std::string>{"a", "b", "c"}));
    // Passing true adds the inactive "hidden", but "gone" is left out of both lists as soon as
    // destroy() is called.
    EXPECT_EQ(names(s.objectsOfType<Marker>(true)), (std::vector<std::string>{"a", "b", "hidden", "c"}));
    EXPECT_EQ(names(s.objectsOfType<SpecialMarker>()), (std::vector<std::string>{"c"}));
    EXPECT_EQ(names(s.objectsWithTag("Lamp")), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(names(s.objectsWithTag("Nothing")), std::vector<std::string>{});

    std::vector<std::string> seen;
    for (Marker* m : s.objectsOfType<Marker>()) {
        seen.push_back(m->gameObject().name());
        GameObject& o = s.createObject("made in the loop");
        o.setTag("Lamp");
        o.addComponent<Marker>();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    // These are a, c and the three made in the loop; "hidden" is inactive and "gone" is destroyed.
    EXPECT_EQ(names(s.objectsWithTag("Lamp")).size(), 5u) << "the next search sees them";
}
