// The finish line: the earnings for the finish screen and the end state.
#include "hazards/FinishCol.h"
#include "support/LevelFixture.h"

using namespace testing_support;

namespace {

class FinishLine : public LevelTest {};

}  // namespace

// Level 18 still leads to Finish, while 19 and above end the game with Final. A missing level key
// counts as an ordinary level, and a body other than the truck means Died with nothing earned.
TEST_F(FinishLine, StoresTheScorePlainAndTripledAndFinishesOrEndsTheGame) {
    const struct {
        int level;  // 0: the key is missing
        bool byTruck;
        State after;
    } table[] = {
        {18, true, State::Finish}, {19, true, State::Final}, {25, true, State::Final}, {0, true, State::Finish},
        {5, false, State::Died},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.level);
        // Clamped to the scenes used here, so 25 loads 19 and 0 loads 1. The row's real level goes
        // into the store only after the load.
        openLevel(std::clamp(row.level, 1, 19));
        if (row.level) store().setInt("Level", row.level);
        else store().deleteAll();
        player().playerstate = State::Died;  // the line does not look at the state
        score().score = 40;
        engine::GameObject& line = scene().createObject("Finish line");
        line.transform().setPosition({50, 0, 0});
        auto& box = line.addComponent<engine::BoxCollider>();
        box.setSize({4, 4, 4});
        box.setTrigger(true);
        line.addComponent<game::FinishCol>();
        engine::GameObject& intruder = row.byTruck ? object("Truck") : scene().createObject("Car");
        if (!row.byTruck) {
            intruder.addComponent<engine::BoxCollider>();
            // Kinematic, so gravity does not move the car and it reaches the line only through
            // setPosition.
            intruder.addComponent<engine::Rigidbody>().setKinematic(true);
        }
        // One frame passes with the intruder still away from the line, so the jump to x = 50
        // counts as entering the trigger.
        frames(1);
        intruder.transform().setPosition({50, 0, 0});
        run(0.1);
        EXPECT_EQ(player().playerstate, row.after);
        EXPECT_EQ(store().getInt("FinishScore"), row.byTruck ? 40 : 0);
        EXPECT_EQ(store().getInt("FinishScore3X"), row.byTruck ? 120 : 0);
    }
}
