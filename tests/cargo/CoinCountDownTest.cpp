// The finish screen's count-down of the earnings into the running total.
#include "support/LevelFixture.h"

using namespace testing_support;

namespace {

// Plays the finish screen's count-down on a freshly opened level for one row of earnings at a
// time. Each row seeds the store, starts the plain or the tripled count, looks at the coin before
// a frame has run, then lets a second pass and compares store, sounds and end time. The end
// callback is the only source of the measured duration.
class CountDown : public LevelTest {
protected:
    game::CoinsManagerFinish& coins() { return on<game::CoinsManagerFinish>("Canvas/Coins"); }
    engine::GameObject* coin() {
        // A coin already marked for destruction may still be listed as a child, so it is skipped
        // and counts as gone.
        for (engine::Transform* c : object("Canvas/Coins").transform().children())
            if (!c->gameObject().isBeingDestroyed()) return &c->gameObject();
        return nullptr;
    }
};

}  // namespace

TEST_F(CountDown, TheEarningsMoveWholeIntoTheTotalOneStepATenthOfASecond) {
    const struct {
        const char* key;
        int earned;
        bool tripled;
        int gained;
        long sounds;  // one per tick that moved something; the next tick ends the count
    } table[] = {
        {"FinishScore", 130, false, 130, 2},
        {"FinishScore", 40, false, 40, 1},
        {"FinishScore", 20, false, 0, 0},
        {"FinishScore", 0, false, 0, 0},
        {"FinishScore3X", 390, true, 390, 3},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.earned));
        openLevel(3);
        sound.shots.clear();
        store().setInt("TotalScore", 1000);
        store().setInt(row.key, row.earned);
        const double started = runtime().time().time();
        // Stays at -1 if the callback never comes, which fails the timing check even for rows
        // expected to end at 0 s.
        double ended = -1;
        const auto done = [&] { ended = runtime().time().time() - started; };
        if (row.tripled) coins().StartCoinMoveRewarded({}, done);
        else coins().StartCoinMove({}, done);

        // Rows that move nothing end at once, so there is no counting coin to inspect.
        if (row.sounds > 0) {
            engine::GameObject* c = coin();
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->getComponent<engine::Animator>()->getBool(row.tripled ? "isCoinUI2" : "isCoinUI"))
                << "the coin animates while counting";
        }
        EXPECT_FALSE(shown(row.tripled ? "Canvas/Finish/Earned" : "Canvas/Finish/Get300"));
        run(1.0);
        EXPECT_EQ(store().getInt("TotalScore"), 1000 + row.gained);
        EXPECT_EQ(store().getInt(row.key), row.earned < 30 ? row.earned : 0) << "below 30 is left where it is";
        EXPECT_EQ(sound.count("car_horn"), row.sounds);
        if (!sound.shots.empty()) {
            EXPECT_FLOAT_EQ(sound.shots.back().volume, 0.3f);
        }
        // With 130 earned, two sounding steps put the end at 0.2 s; the tolerance is one and a
        // half frames at 60 fps.
        EXPECT_NEAR(ended, 0.1 * static_cast<double>(row.sounds), 1.5 / 60) << "the tick after the last step ends it";
        EXPECT_EQ(coin(), nullptr) << "the coin goes at the end";
    }
}
