// The mixer with SDL's disk audio driver: what it writes is what a speaker
// would play, so a one-shot clip can be found in it sample by sample.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "audio/MixerOutput.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// All 16-bit samples from skipBytes to the end, in the machine's byte order. An odd last byte is
// dropped, and a file that cannot be opened gives an empty list.
std::vector<int16_t> readSamples(const std::filesystem::path& file, size_t skipBytes = 0) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(skipBytes));
    std::vector<int16_t> out;
    int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), 2)) out.push_back(s);
    return out;
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace

TEST(DiskAudio, AOneShotClipIsMixedIntoTheOutputAtItsVolume) {
    testing_support::TempAssets files("disk");
    const auto raw = files.root() / "out.raw";
    // SDL reads both variables when the audio device is opened, so they have to be set before the
    // mixer is made.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setAudioClipFolder(TRUCKGAME_GENERATED_DIR "/audio");
    {
        // The mixer is destroyed at the closing brace, before the file is read, so the output is
        // closed and complete by then.
        MixerOutput out;
        ASSERT_TRUE(out.hasDevice());
        pause(0.3);  // silence first
        out.playOneShot({"cash"}, 0.5f);
        pause(0.8);
    }
    setAudioClipFolder({});

    // The clip as generated: 16-bit mono at 44.1 kHz, after its 44-byte header.
    const auto clip = readSamples(TRUCKGAME_GENERATED_DIR "/audio/cash.wav", 44);
    const auto mixed = readSamples(raw);  // 16-bit stereo at 44.1 kHz
    ASSERT_GT(clip.size(), 1000u);
    // 44100 interleaved samples, half a second of stereo, out of about 1.1 seconds of playing.
    // That leaves room for a slow start of the device.
    ASSERT_GT(mixed.size(), 2 * 44100 / 2u);

    // An index into interleaved samples, left and right in turn; first / 2 is the frame.
    size_t first = 0;
    while (first < mixed.size() && mixed[first] == 0) ++first;
    ASSERT_LT(first, mixed.size()) << "nothing was mixed in";
    // At least a tenth of a second of the 0.3 seconds waited, so timing jitter does not fail the
    // test.
    EXPECT_GT(first / 2, 44100 / 10u) << "the output was silent before the clip was played";

    // Find where the clip starts (its first samples may round to zero at half volume), then compare.
    const size_t n = 8000;
    double best = -1;
    size_t bestAt = 0;
    // Tries up to 199 frames before the first sound. The second condition stops at frame 0, where
    // the unsigned start would wrap round.
    for (size_t back = 0; back < 200 && back <= first / 2; ++back) {
        const size_t start = first / 2 - back;
        double dot = 0, a2 = 0, b2 = 0;
        for (size_t i = 0; i < n && 2 * (start + i) + 1 < mixed.size(); ++i) {
            // The even index picks the left channel; the right one is compared with it further
            // down.
            const double a = clip[i], b = mixed[2 * (start + i)];
            dot += a * b;
            a2 += a * a;
            b2 += b * b;
        }
        // Normalised correlation: 1 for the same wave at any volume, so the shape is judged here
        // and the volume later. The small term avoids dividing by zero on silence.
        const double corr = dot / std::sqrt(a2 * b2 + 1e-9);
        if (corr > best) {
            best = corr;
            bestAt = start;
        }
    }
    EXPECT_GT(best, 0.999) << "the output is the clip itself";
    double ratio = 0, count = 0;
    for (size_t i = 0; i < n; ++i) {
        const int16_t a = clip[i], left = mixed[2 * (bestAt + i)], right = mixed[2 * (bestAt + i) + 1];
        EXPECT_EQ(left, right) << "a mono clip plays on both channels";
        // Quiet samples are left out because rounding would distort their ratio. Above 2000, one
        // rounding step moves it by less than 0.0005.
        if (std::abs(a) > 2000) {
            ratio += static_cast<double>(left) / a;
            ++count;
        }
    }
    EXPECT_NEAR(ratio / count, 0.5, 0.02) << "at the volume it was played with";
}

TEST(DiskAudio, WithoutAnAudioDeviceTheGamePlaysSilently) {
    // SDL has no driver of this name, so opening the device fails. The calls below then only have
    // to return, also with the loop number that startLoop gave without a device.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerOutput out;
    EXPECT_FALSE(out.hasDevice());
    out.playOneShot({"cash"}, 1.0f);
    const int loop = out.startLoop({"music_loop"}, 0.5f);
    out.setLoopVolume(loop, 0.2f);
    out.stopLoop(loop);
    out.pauseAll(true);
}

// The player's volumes: the music volume scales loops, the effects volume one-shots.
TEST(DiskAudio, TheMusicVolumeScalesLoopsAndTheEffectsVolumeOneShots) {
    struct Case {
        const char* name;
        float music, effects;
        bool loopHeard, shotHeard;
    };
    for (const Case& c : {Case{"effects off", 1, 0, true, false}, Case{"music off", 0, 1, false, true}}) {
        SCOPED_TRACE(c.name);
        testing_support::TempAssets files(std::string("volumes-") + c.name[0]);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        // Makes a new mixer and a separate raw file for each sound, so a loop and a shot cannot be
        // taken for each other.
        auto heard = [&](bool loop) {
            const auto raw = files.root() / (loop ? "loop.raw" : "shot.raw");
            setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
            setAudioClipFolder(TRUCKGAME_GENERATED_DIR "/audio");
            {
                MixerOutput out;
                EXPECT_TRUE(out.hasDevice());
                // Both sounds are then played at full volume, so only the player's volume of 0 can
                // silence them.
                out.setVolumes(c.music, c.effects);
                if (loop)
                    out.startLoop({"music_loop"}, 1.0f);
                else
                    out.playOneShot({"cash"}, 1.0f);
                pause(0.5);
            }
            setAudioClipFolder({});
            const auto mixed = readSamples(raw);
            // A volume of 0 has to give exact zeros: a single other sample counts as heard.
            return std::any_of(mixed.begin(), mixed.end(), [](int16_t s) { return s != 0; });
        };
        EXPECT_EQ(heard(true), c.loopHeard);
        EXPECT_EQ(heard(false), c.shotHeard);
    }
}
