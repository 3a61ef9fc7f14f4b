// What marks the moments of a run without changing it: the radar's flash and
// the caught speed on the game-over card, the "+$" popups, the sound buttons'
// state and the confetti at the finish line.
#include "core/CrashCause.h"
#include "core/MoneyPopup.h"
#include "core/SceneValues.h"
#include "flow/EndCauseText.h"
#include "flow/FinishCelebration.h"
#include "flow/RadarFlash.h"
#include "flow/SoundStateView.h"
#include "support/LevelFixture.h"

using namespace testing_support;

namespace {

const engine::Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kDark{0.3f, 0, 0, 1};

// Fixture that adds to a level what the feedback needs: a camera, a layer for popups, and radars
// placed on the truck so that they trigger without a drive up to them.
class Feedback : public LevelTest {
public:
    Feedback() {
        // The prefab is written in the constructor, before open() asks the loader for it. Its
        // flight time of 0.9 s is what the frame counts in the popup tests are worked out from.
        assets.write("prefabs/Popup.json",
                     R"({"components": [{"type": "RectTransform", "sizeDelta": [400, 100]}, {"type": "Text", "color": "#ffd43b"},
                         {"type": "MoneyPopup", "rise": 240, "flightTime": 0.9}]})");
    }
    // The level with a camera behind the truck and a popup layer on its canvas.
    void open() {
        openLevel(1);
        engine::GameObject& cam = scene().createObject("Main Camera");
        // The popup's place on the screen comes from the main camera, which is found by this tag.
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 6, -14});
        cam.transform().lookAt({0, 1, 0});
        cam.addComponent<engine::Camera>();
        engine::GameObject& layer = scene().createObject("Popups", &object("Canvas").transform());
        layer.addComponent<engine::RectTransform>();
        auto& popups = layer.addComponent<game::MoneyPopups>();
        popups.popup = runtime().loader().prefab("Popup");
        frames(1);
    }
    // A radar around the truck, its lamp and road stripe as the prefab has them.
    game::RadarFlash& radar(int limit) {
        // The radar is put where the truck is, so the truck is inside it from the start and the
        // verdict falls within the next few frames.
        engine::GameObject& r = volumeAtTruck("RadarStart", "Radar");
        r.addComponent<game::RadarValue>().Limit = limit;
        scene().createObject("Readout", &r.transform()).addComponent<engine::TextLabel3D>();
        auto& flash = r.addComponent<game::RadarFlash>();
        flash.lamp = &scene().createObject("Lamp", &r.transform()).addComponent<engine::MeshRenderer>();
        // The lamp starts in a colour that belongs to neither verdict, so a flash is seen as a
        // change.
        flash.lamp->setColor(kDark);
        flash.stripe = &scene().createObject("Stripe", &r.transform()).addComponent<engine::Decal>();
        flash.readout = r.getComponentInChildren<engine::TextLabel3D>();
        flash.passedColor = kGreen;
        flash.caughtColor = kRed;
        return flash;
    }
    // The car controller is switched off so that it does not overwrite the speed. The readout is
    // five times the speed: 15 shows as 75 and 16 as 80.
    void driveAt(float speed) {
        player().playerstate = State::Playing;
        car().setEnabled(false);
        follower().speed = speed;
        frames(2);
    }
    // Finds the popups in flight. One that has landed and waits in the pool is not in this list,
    // so an empty list means that no popup is on show.
    std::vector<game::MoneyPopup*> popups() { return scene().findObjectsOfType<game::MoneyPopup>(); }
};

}  // namespace

TEST_F(Feedback, ARadarFlashesGreenWhenPassedAtTheLimitAndRedWhenItCatches) {
    const struct {
        int limit;
        game::RadarFlash::Verdict verdict;
        engine::Color colour;
    } cases[] = {
        {80, game::RadarFlash::Verdict::Passed, kGreen},
        {75, game::RadarFlash::Verdict::Passed, kGreen},  // the limit itself is allowed
        {74, game::RadarFlash::Verdict::Caught, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        open();
        driveAt(15);  // readout 75
        game::RadarFlash& flash = radar(c.limit);
        EXPECT_EQ(flash.verdict(), game::RadarFlash::Verdict::None);
        run(0.1);
        EXPECT_EQ(flash.verdict(), c.verdict);
        EXPECT_EQ(flash.lamp->color(), c.colour);
        // The stripe is compared by red, green and blue alone, which leaves its alpha free.
        EXPECT_EQ(glm::vec3(flash.stripe->color()), glm::vec3(c.colour));
        EXPECT_EQ(flash.readout->outlineColor, c.colour);
        EXPECT_GT(flash.lamp->transform().localScale().x, 1.0f) << "the lamp pops as it flashes";
        run(0.4);
        EXPECT_EQ(flash.lamp->transform().localScale(), glm::vec3(1)) << "and settles back";
        EXPECT_EQ(flash.lamp->color(), c.colour) << "the verdict stays on show";
    }
}

// The card's line for each way a run ends: the radar's catch, each hazard's
// hit (as the hazards record it), and nothing for any other end.
TEST_F(Feedback, TheGameOverCardNamesHowTheRunEnded) {
    const struct {
        const char* end;
        game::CrashCause hit;
        const char* line;
    } table[] = {{"radar", game::CrashCause::None, "80 in a 70 zone"},
                 {"pedestrian", game::CrashCause::Pedestrian, "You hit a pedestrian"},
                 {"car", game::CrashCause::Car, "You hit a car"},
                 {"train", game::CrashCause::Train, "The train hit you"},
                 {"other", game::CrashCause::None, ""}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.end);
        open();
        engine::GameObject& line = scene().createObject("Caught", &object("Canvas/GameOver").transform());
        // The line starts with some text in it, so the last row shows that the component clears
        // the line when it has nothing to say.
        line.addComponent<engine::Text>().setText("left from the scene file");
        line.addComponent<game::EndCauseText>();
        if (std::string(row.end) == "radar") {
            driveAt(16);  // readout 80
            radar(90);    // passed: not the cause
            run(0.1);
            // The second radar catches the truck. The card must quote this one's limit of 70 and
            // not the 90 of the radar passed before it.
            radar(70);
            run(0.8);
        } else {
            // The cause is recorded before the state changes, as a hit in the game would leave it,
            // and the "other" row records none.
            if (row.hit != game::CrashCause::None) game::recordCrash(scene(), row.hit);
            player().playerstate = State::Died;
        }
        // The card comes up some time after the run has ended, so this waits for it before the
        // line is read.
        run(3.6);
        ASSERT_TRUE(shown("Canvas/GameOver"));
        EXPECT_EQ(text("Canvas/GameOver/Caught"), row.line);
    }
}

// The first digit alone does not decide. 8, 80 and 850 begin with the sound of eight; 11, 18 and
// 18000 are spoken as eleven and eighteen and take "an" as well; 110 and 180 begin with one
// hundred and take "a".
TEST(EndCauseText, TheCaughtSpeedSaysAOrAnAsTheLimitIsSpoken) {
    const std::pair<int, const char*> cases[] = {
        {80, "125 in an 80 zone"}, {70, "125 in a 70 zone"},   {8, "125 in an 8 zone"},
        {11, "125 in an 11 zone"}, {18, "125 in an 18 zone"},  {110, "125 in a 110 zone"},
        {180, "125 in a 180 zone"}, {850, "125 in an 850 zone"}, {18000, "125 in an 18000 zone"},
    };
    for (const auto& [limit, expected] : cases) EXPECT_EQ(game::caughtSpeedText(125, limit), expected) << limit;
}

TEST_F(Feedback, APopupRisesFromABaleAndIsRemovedOnTheFrameItsFlightEnds) {
    for (const float fps : {60.0f, 30.0f}) {
        SCOPED_TRACE(fps);
        open();
        const engine::Camera* camera = engine::Camera::main(scene());
        engine::GameObject& bale = volumeAtTruck("MoneyBale", "Bale");
        // The popup starts 2.5 units above the bale, projected to the screen. The point is worked
        // out before a frame runs, while the bale is sure to be there.
        const glm::vec2 expectedStart(camera->worldToScreenPoint(bale.transform().position() + glm::vec3(0, 2.5f, 0)));
        int frame = 0;
        // The bale is taken in a physics step, which need not fall in the first frame, so the test
        // waits up to ten frames and takes the start position in the frame the popup appears.
        while (popups().empty() && frame < 10) {
            frames(1, 1 / fps);
            ++frame;
        }
        ASSERT_EQ(popups().size(), 1u) << "one popup for the bale";
        game::MoneyPopup& popup = *popups()[0];
        EXPECT_EQ(popup.getComponent<engine::Text>()->text(), "+$10");
        const glm::vec2 start(popup.transform().position());
        EXPECT_NEAR(start.x, expectedStart.x, 0.5f);
        EXPECT_NEAR(start.y, expectedStart.y, 0.5f);

        // 0.9 s of flight: 54 frames at 60 a second, 27 at 30; gone at the end of the last.
        const int flightFrames = static_cast<int>(std::lround(0.9f * fps));
        frames(flightFrames / 2, 1 / fps);
        ASSERT_EQ(popups().size(), 1u);
        EXPECT_GT(popup.transform().position().y, start.y + 100) << "it rises";
        // The flight is split so that it stops one frame short: 13 + 13 + 1 frames at 30 a second,
        // and 27 + 26 + 1 at 60.
        frames(flightFrames - flightFrames / 2 - 1, 1 / fps);
        ASSERT_EQ(popups().size(), 1u) << "still in flight one frame before its end";
        EXPECT_LT(popup.getComponent<engine::Text>()->color().a, 0.2f) << "faded out by then";
        frames(1, 1 / fps);
        EXPECT_TRUE(popups().empty());
    }
}

// Popups come from a pool: the second one is the first, taken again, and must
// fly as a new one does, from its full colour and for its whole flight.
TEST_F(Feedback, APopupTakenAgainFliesAsTheFirstDid) {
    open();
    const glm::vec3 at = player().transform().position();
    game::showMoneyPopup(scene(), at, 10);
    ASSERT_EQ(popups().size(), 1u);
    game::MoneyPopup* first = popups()[0];
    // The colour is kept before a frame has run, while the popup is still unfaded.
    const engine::Color full = first->getComponent<engine::Text>()->color();
    const int flightFrames = 54;  // 0.9 s at 60 a second
    // One frame more than the flight: this popup is made between frames, so the first frame after
    // it is its birth and adds no age.
    frames(flightFrames + 1);
    ASSERT_TRUE(popups().empty());

    game::showMoneyPopup(scene(), at, 20);
    ASSERT_EQ(popups().size(), 1u);
    game::MoneyPopup& second = *popups()[0];
    // Equal addresses prove the reuse. Without it the checks on colour and flight time below would
    // hold for a new popup as well and show nothing.
    EXPECT_EQ(&second, first) << "the same popup, from the pool";
    EXPECT_EQ(second.getComponent<engine::Text>()->text(), "+$20");
    EXPECT_EQ(second.getComponent<engine::Text>()->color(), full) << "not the faded colour its last flight ended with";
    // Were the old flight time carried over, the popup would be gone long before these 54 frames
    // are up.
    frames(flightFrames);
    ASSERT_EQ(popups().size(), 1u) << "its flight is timed afresh";
    frames(1);
    EXPECT_TRUE(popups().empty());
}

TEST_F(Feedback, ASellWallPopsItsTakingsAndAnEmptyTruckPopsNothing) {
    open();
    volumeAtTruck("SellWall", "Wall").addComponent<game::WallValue>().Value = 5;
    run(0.1);
    ASSERT_EQ(popups().size(), 1u);
    // The level starts with 12 pieces on the truck, and 12 × 5 is 60. One popup shows the sum, not
    // one a piece.
    EXPECT_EQ(popups()[0]->getComponent<engine::Text>()->text(), "+$60") << "12 pieces at 5";
    // Longer than the flight of 0.9 s, so the first popup cannot be mistaken for one from the
    // second wall.
    run(1.0);
    EXPECT_TRUE(popups().empty());
    volumeAtTruck("SellWall", "Wall2").addComponent<game::WallValue>().Value = 5;
    run(0.1);
    EXPECT_TRUE(popups().empty()) << "nothing carried, nothing sold";
}

TEST_F(Feedback, TheSoundButtonsShowWhichStateIsInForce) {
    open();
    engine::GameObject& panel = object("Canvas/Settings");
    auto* onImage = object("Canvas/Settings/SoundOn").getComponent<engine::Image>();
    auto* offImage = object("Canvas/Settings/SoundOff").getComponent<engine::Image>();
    // The buttons get different colours before the view is added, so the test can tell that each
    // is given back its own and not a shared one.
    onImage->setColor(kGreen);
    offImage->setColor(kRed);
    engine::GameObject& onMark = scene().createObject("Mark", &onImage->transform());
    engine::GameObject& offMark = scene().createObject("Mark", &offImage->transform());
    auto& view = panel.addComponent<game::SoundStateView>();
    view.onButton = onImage;
    view.offButton = offImage;
    view.onMark = &onMark;
    view.offMark = &offMark;
    const engine::Color idle = view.idleColor;
    // The panel is opened through the flow, and the view sets marks and colours in the frame that
    // follows.
    flow().settingShow();
    frames(1);
    EXPECT_TRUE(onMark.activeSelf());
    EXPECT_FALSE(offMark.activeSelf());
    EXPECT_EQ(onImage->color(), kGreen);
    EXPECT_EQ(offImage->color(), idle);

    // A real tap on the middle of the button, so the switch goes the way a player's would: through
    // the button to the sound manager, with the view following its state.
    tap(glm::vec2(object("Canvas/Settings/SoundOff").getComponent<engine::RectTransform>()->screenRect().center()));
    frames(1);
    ASSERT_FALSE(game::SoundManager::instance->sound);
    EXPECT_FALSE(onMark.activeSelf());
    EXPECT_TRUE(offMark.activeSelf());
    EXPECT_EQ(onImage->color(), idle);
    // The button was idle a moment ago and gets its red back, so the view must have kept the
    // colour it replaced.
    EXPECT_EQ(offImage->color(), kRed);
}

TEST_F(Feedback, TheFinishLineBurstsOnceAsTheTruckCrossesIt) {
    open();
    engine::GameObject& line = volumeAtTruck("Untagged", "Line");
    auto& party = line.addComponent<game::FinishCelebration>();
    auto& confetti = scene().createObject("Confetti", &line.transform()).addComponent<engine::ParticleSystem>();
    // With no play on start, no loop and no steady rate, a particle can come from nothing but a
    // burst.
    confetti.main().playOnAwake = false;
    confetti.main().loop = false;
    confetti.emission.rateOverTime = 0;
    confetti.emission.burstCount = 40;
    party.bursts.push_back(&confetti);
    EXPECT_EQ(confetti.particleCount(), 0u);
    run(0.1);
    EXPECT_TRUE(party.celebrated());
    // The truck is still inside the volume after several frames. Exactly 40 means one burst was
    // played; a second one would have made it 80.
    EXPECT_EQ(confetti.particleCount(), 40u);
}
