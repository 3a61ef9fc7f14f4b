// The publisher's start-up object with both SDK modules beside the program:
// the key and the initialisation of the ad SDK, the social SDK's start, its
// activation report and its retry on the return from the background.
#include <memory>
#include <string>

#include "PublisherRuntime.h"
#include "sdk/SharedModule.h"

using namespace testing_support;

namespace {

// Launches the start-up object against two recording modules and compares the exact sequence of
// calls they received. The fixture opens the modules and clears their records before launch() runs
// the start-up hook. The ad side is set up once; the social side is asked whether it is ready,
// then either started with a callback or sent an activation. The tests drive that exchange by
// firing the callback through completeSocial() and by pausing and resuming the runtime.
class WithModules : public PublisherTest {
protected:
    void SetUp() override {
        std::string why;
        ads = engine::SharedModule::openBesideApplication("admediation", why);
        social = engine::SharedModule::openBesideApplication("socialsdk", why);
        ASSERT_TRUE(ads && social) << why;
        // The records are globals inside the modules, so they are cleared here instead of relying
        // on a fresh load.
        ads->function<void()>("admediation_standin_reset")();
        resetSocial(false);
    }
    void resetSocial(bool ready) { social->function<void(int)>("socialsdk_standin_reset")(ready); }
    void completeSocial() { social->function<void()>("socialsdk_standin_complete")(); }
    // Copied into a string at once, since the module's next recorded call may move the buffer
    // behind the pointer.
    std::string adCalls() { return ads->function<const char*()>("admediation_standin_calls")(); }
    std::string socialCalls() { return social->function<const char*()>("socialsdk_standin_calls")(); }

    std::unique_ptr<engine::SharedModule> ads, social;
};

}  // namespace

TEST_F(WithModules, TheAdSdkGetsTheBuildsKeyThenStartsWithNoAdUnits) {
    launch();
    // Comparing one string also fixes the order: the key must arrive before initialize.
    EXPECT_EQ(adCalls(), "set_sdk_key(" + std::string(game::adSdkKey()) + ");initialize(null,0);");
    EXPECT_EQ(log.count(spdlog::level::info, "Ad SDK: initialising"), 1);
    EXPECT_FALSE(log.mentions(std::string(game::adSdkKey()))) << "the key is never logged";
    rt.frames(10);
    EXPECT_EQ(adCalls(), "set_sdk_key(" + std::string(game::adSdkKey()) + ");initialize(null,0);") << "set up once";
}

TEST_F(WithModules, TheSocialSdkStartsAndItsReadyCallReportsAnActivation) {
    launch();
    EXPECT_EQ(socialCalls(), "is_initialized;initialize(callback,null,null);");
    EXPECT_EQ(trackers(), 1u);
    completeSocial();
    EXPECT_EQ(socialCalls(), "is_initialized;initialize(callback,null,null);activate_app;");
}

TEST_F(WithModules, AnSdkAlreadyUpOnlyHearsTheActivationAndIsNotAskedAgain) {
    resetSocial(true);
    launch();
    EXPECT_EQ(socialCalls(), "is_initialized;activate_app;");
    backgroundAndBack();
    EXPECT_EQ(socialCalls(), "is_initialized;activate_app;activate_app;") << "the answer is kept once true";
}

TEST_F(WithModules, ReturningFromTheBackgroundBeforeTheSdkIsReadyStartsItAgain) {
    launch();
    rt.runtime().setPaused(true);
    EXPECT_EQ(socialCalls(), "is_initialized;initialize(callback,null,null);") << "going away does nothing";
    // Resuming acts without waiting for a frame: the query still answers no, so a second
    // initialize follows.
    rt.runtime().setPaused(false);
    EXPECT_EQ(socialCalls(), "is_initialized;initialize(callback,null,null);is_initialized;initialize(callback,null,null);");
    completeSocial();
    backgroundAndBack();
    // The module keeps only the latest callback, so two starts yield one activation. The callback
    // does not replace the query: the next return still asks is_initialized once before
    // activate_app.
    EXPECT_EQ(socialCalls(),
              "is_initialized;initialize(callback,null,null);is_initialized;initialize(callback,null,null);activate_app;"
              "is_initialized;activate_app;");
}

TEST_F(WithModules, WithTheSocialFlagClearedOnlyTheAdSdkComesUp) {
    // The flag is cleared while the scene is being filled, before the hook runs, so not even
    // is_initialized is called.
    launch([](engine::Scene& s) { s.createObject("Quorvelle").addComponent<game::Quorvelle>()._alsoInitializeSocialSdk = false; });
    EXPECT_EQ(adCalls(), "set_sdk_key(" + std::string(game::adSdkKey()) + ");initialize(null,0);");
    EXPECT_EQ(socialCalls(), "");
    EXPECT_EQ(trackers(), 0u);
    backgroundAndBack();
    EXPECT_EQ(socialCalls(), "");
}

TEST_F(WithModules, ASceneWithItsOwnQuorvelleGetsNoSecondAndASecondComponentGoes) {
    launch([](engine::Scene& s) { s.createObject("Quorvelle").addComponent<game::Quorvelle>(); });
    // New objects carry this tag, so a second start-up object would raise the count to 2.
    EXPECT_EQ(scene().findGameObjectsWithTag("Untagged").size(), 1u) << "no second object";
    EXPECT_EQ(log.count(spdlog::level::warn, "Instance of Quorvelle already exists!"), 0);

    engine::GameObject& another = scene().createObject("Another");
    another.addComponent<game::Quorvelle>();
    rt.frames(1);
    EXPECT_EQ(log.count(spdlog::level::warn, "Instance of Quorvelle already exists!"), 1);
    EXPECT_EQ(another.getComponent<game::Quorvelle>(), nullptr) << "the newcomer goes";
    EXPECT_NE(scene().find("Another"), nullptr) << "its object stays";
    EXPECT_EQ(adCalls(), "set_sdk_key(" + std::string(game::adSdkKey()) + ");initialize(null,0);") << "and starts nothing";
}

TEST_F(WithModules, TheStartUpObjectOutlivesSceneLoads) {
    launch();
    game::Quorvelle* first = quorvelle();
    ASSERT_NE(first, nullptr);
    rt.activate([](engine::Scene& s) { s.createObject("Next level"); }, "next");
    rt.frames(2);
    EXPECT_EQ(quorvelle(), first);
    EXPECT_NE(scene().find("Quorvelle"), nullptr);
    completeSocial();
    backgroundAndBack();
    // The first two calls date from launch(); the scene load adds no second pair, and the callback
    // given before it still leads to an activation.
    EXPECT_EQ(socialCalls(), "is_initialized;initialize(callback,null,null);activate_app;is_initialized;activate_app;");
    EXPECT_FALSE(log.mentions(std::string(game::adSdkKey())));
}
