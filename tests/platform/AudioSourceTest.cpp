// Audio sources: one-shots at a volume, music that plays while its object is active, clip names checked at load.
#include <gtest/gtest.h>

#include "audio/Audio.h"
#include "support/PresentRuntime.h"
#include "support/TempAssets.h"

using namespace engine;
using testing_support::PresentRuntime;
using testing_support::TempAssets;

namespace {

// Replaces the real audio output with one that only records, so the tests can check what sources
// ask for without making sound. One-shots pile up in a list in call order, while loops sit in a
// map by handle and leave it when stopped, so the map shows what is playing now. The fixture
// installs the recorder before any scene loads, and the tests then drive AudioSource components
// from scene text.
struct Recording final : AudioOutput {
    struct Play {
        std::string clip;
        float volume;
    };
    std::vector<Play> shots;
    std::map<int, Play> loops;
    int next = 0;
    void playOneShot(const AudioClip& c, float v) override { shots.push_back({c.name, v}); }
    int startLoop(const AudioClip& c, float v) override {
        // Handles start at 1 and are not reused, so a restarted loop gets a new entry. Tests
        // therefore look at loops.begin() and not at a fixed handle.
        loops[++next] = {c.name, v};
        return next;
    }
    void setLoopVolume(int h, float v) override { loops[h].volume = v; }
    void stopLoop(int h) override { loops.erase(h); }
};

class AudioTest : public ::testing::Test {
protected:
    // The clip files are empty: the tests need the names horn and song to be found, not any sound
    // in them. The folder must be set before a scene loads, as names are checked then.
    AudioTest() {
        std::filesystem::create_directories(files.root() / "audio");
        files.write("audio/horn.wav", "");
        files.write("audio/song.wav", "");
        setAudioClipFolder(files.root() / "audio");
        setAudioOutput(&out);
    }
    // Runs before the members are destroyed, so the global output is cleared while the recorder
    // still exists and cannot be left pointing at a dead object.
    ~AudioTest() override {
        setAudioOutput(nullptr);
        setAudioClipFolder({});
    }
    void load(const std::string& text) {
        files.write("scenes/S.json", text);
        ASSERT_TRUE(p.runtime().scenes().loadSceneFile(files.root() / "scenes/S.json")) << p.runtime().scenes().lastError();
        p.runtime().scenes().activatePending();
    }
    TempAssets files{"audio"};
    Recording out;
    PresentRuntime p;
};

}  // namespace

TEST_F(AudioTest, OneShotsOverlapAtTheSourceVolumeTimesTheirScale) {
    load(R"({"objects": [{"name": "Sound", "components": [{"type": "AudioSource", "volume": 0.5}]}]})");
    auto* src = p.runtime().activeScene()->find("Sound")->getComponent<AudioSource>();
    src->playOneShot({"horn"}, 0.7f);
    src->playOneShot({"horn"}, 1.0f);
    ASSERT_EQ(out.shots.size(), 2u);
    EXPECT_EQ(out.shots[0].clip, "horn");
    // Source volume times scale: 0.5 * 0.7 = 0.35, and 0.5 * 1.0 = 0.5 for the second.
    EXPECT_FLOAT_EQ(out.shots[0].volume, 0.35f);
    EXPECT_FLOAT_EQ(out.shots[1].volume, 0.5f);
    src->mute = true;
    src->playOneShot({"horn"}, 1.0f);
    src->playOneShot({}, 1.0f);
    EXPECT_EQ(out.shots.size(), 2u) << "a muted source and an empty clip play nothing";
}

TEST_F(AudioTest, MusicPlaysWhileItsObjectIsActive) {
    load(R"({"objects": [{"name": "Song", "components": [
        {"type": "AudioSource", "clip": "song", "loop": true, "playOnAwake": true, "volume": 0.6}]}]})");
    GameObject& song = *p.runtime().activeScene()->find("Song");
    // No frame has run: activating the scene is enough to start a playOnAwake clip.
    ASSERT_EQ(out.loops.size(), 1u);
    EXPECT_EQ(out.loops.begin()->second.clip, "song");
    song.setActive(false);
    EXPECT_TRUE(out.loops.empty());
    song.setActive(true);
    ASSERT_EQ(out.loops.size(), 1u);
    // Must reach the loop already playing, not just the next one to start.
    song.getComponent<AudioSource>()->setVolume(0.2f);
    EXPECT_FLOAT_EQ(out.loops.begin()->second.volume, 0.2f);
    p.runtime().scenes().unloadAll();
    EXPECT_TRUE(out.loops.empty()) << "the music stops with its scene";
}

TEST_F(AudioTest, AClipWithNoFileIsALoadError) {
    // A misspelling of horn, which does exist in the folder, so only the name can make the load
    // fail.
    files.write("scenes/Bad.json", R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "hron"}]}]})");
    EXPECT_FALSE(p.runtime().scenes().loadSceneFile(files.root() / "scenes/Bad.json"));
    EXPECT_NE(p.runtime().scenes().lastError().find("no audio clip named 'hron'"), std::string::npos) << p.runtime().scenes().lastError();
}
