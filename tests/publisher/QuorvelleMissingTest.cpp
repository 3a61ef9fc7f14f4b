// The publisher's start-up object in a build without the SDK modules: the log
// says so, the social flag is cleared, and the game runs on.
#include "PublisherRuntime.h"
#include "sdk/SharedModule.h"

using namespace testing_support;

TEST_F(PublisherTest, WithoutTheModulesTheLogSaysSoOnceAndNothingElseHappens) {
    launch();
    EXPECT_EQ(log.count(spdlog::level::err, "Ad SDK start failed: no libadmediation.so beside the game"), 1);
    EXPECT_EQ(log.count(spdlog::level::warn, "Social SDK not found: no libsocialsdk.so beside the game"), 1);
    ASSERT_NE(quorvelle(), nullptr);
    EXPECT_FALSE(quorvelle()->_alsoInitializeSocialSdk);
    EXPECT_EQ(trackers(), 0u) << "no pause tracker";
    backgroundAndBack();
    rt.frames(30);
    EXPECT_EQ(log.lines().size(), 2u) << "nothing more is tried";
    EXPECT_FALSE(log.mentions(std::string(game::adSdkKey())));
}

TEST(SharedModule, OnlyAPlainNameIsLookedUpAndOnlyBesideTheProgram) {
    std::string why;
    for (const char* name : {"", "../socialsdk", "sub/socialsdk", "/usr/lib/libm", "libm.so.6", "m"}) {
        EXPECT_EQ(engine::SharedModule::openBesideApplication(name, why), nullptr) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    EXPECT_EQ(engine::sharedModuleFileName("socialsdk"), "libsocialsdk.so");
}
