// The lifecycle watch: the work a phone's notice asks for is done before the
// notice's call returns, whichever thread sends it, and never in the middle
// of a frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <thread>

#include "scene/PrefabData.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"
#include "store/ProgressStore.h"
#include "support/TempAssets.h"
#include "system/ProgressFile.h"
#include "window/LifecycleWatch.h"

using namespace engine;

namespace {

// The hook dereferences `log` unchecked, so it must be set before a pause can arrive.
struct PauseLog : Component {
    std::vector<bool>* log = nullptr;
    void onApplicationPause(bool paused) override { log->push_back(paused); }
};

class Lifecycle : public ::testing::Test {
protected:
    // The scene is activated before the watch exists, so the logging component is in place by the
    // time a notice can reach the runtime.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        auto scene = std::make_unique<Scene>(runtime, "test", 0);
        scene->createObject("p").addComponent<PauseLog>().log = &pauses;
        runtime.scenes().loadBuiltScene(std::move(scene));
        runtime.scenes().activatePending();
        watch = std::make_unique<LifecycleWatch>(runtime);
    }
    void TearDown() override {
        // The watch goes while the event subsystem is still up. The flush then drops the notices
        // that `send` left in the queue, which no test here polls, so they can't leak into a later
        // test.
        watch.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // SDL_PushEvent runs the registered event watches on the calling thread before it returns.
    // That lets the tests check results straight after this call, and lets one of them choose the
    // sending thread.
    static void send(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    // Reads through a new store opened on the copied folder, so the value comes from the disk and
    // not from the live store's memory; -1 means that nothing was saved.
    int savedMoney() { return ProgressStore(progressFileIn(files.root() / "other")).getInt("Money", -1); }

    testing_support::TempAssets files{"lifecycle"};
    ComponentRegistry registry;
    ProgressStore store{progressFileIn(files.root() / "data")};
    Runtime runtime{registry, {files.root(), &store}};
    std::unique_ptr<LifecycleWatch> watch;
    std::vector<bool> pauses;
};

}  // namespace

TEST_F(Lifecycle, GoingToTheBackgroundPausesAndWritesBeforeTheNoticeReturns) {
    store.setInt("Money", 42);
    send(SDL_APP_WILLENTERBACKGROUND);  // no event pump runs after this
    EXPECT_TRUE(runtime.paused());
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_FALSE(store.dirty());
    std::filesystem::copy(files.root() / "data", files.root() / "other");
    EXPECT_EQ(savedMoney(), 42) << "on the disk when the app may be suspended";

    send(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_FALSE(runtime.paused());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(Lifecycle, ANoticeFromAnotherThreadWaitsForTheFrameToEnd) {
    store.setInt("Money", 7);
    std::atomic<bool> returned{false};
    // Holding this lock puts the test thread in the place of a main loop that is halfway through a
    // frame.
    std::unique_lock frame(watch->runtimeLock());  // the main loop is in a frame
    std::thread system([&] {
        send(SDL_APP_WILLENTERBACKGROUND);
        returned = true;
    });
    // Gives the thread time to reach the lock. A thread that starts late leaves the same state
    // behind, so slow scheduling can't fail the three checks below.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(returned) << "the notice waits while the frame runs";
    EXPECT_TRUE(pauses.empty()) << "no pause hook in the middle of a frame";
    EXPECT_TRUE(store.dirty());
    // The unlock must come before the join: the sender is waiting for this lock, so joining first
    // would deadlock.
    frame.unlock();
    system.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_FALSE(store.dirty()) << "written before the notice returned";
}

TEST_F(Lifecycle, TerminatingWritesAndLowMemoryDropsTheLoadedTemplates) {
    files.write("prefabs/Crate.json", R"({"name": "Crate"})");
    // Keeping this reference holds the old template alive across the drop, so a template loaded
    // later can't reuse its address and the inequality below means a real reload.
    const PrefabRef before = runtime.loader().prefab("Crate");
    EXPECT_EQ(runtime.loader().prefab("Crate"), before) << "read once";
    send(SDL_APP_LOWMEMORY);
    EXPECT_NE(runtime.loader().prefab("Crate"), before) << "read again after the memory warning";
    EXPECT_EQ(before->name, "Crate") << "a holder keeps its copy";

    store.setInt("Money", 9);
    send(SDL_APP_TERMINATING);
    EXPECT_FALSE(store.dirty());
    std::filesystem::copy(files.root() / "data", files.root() / "other");
    EXPECT_EQ(savedMoney(), 9);
}
