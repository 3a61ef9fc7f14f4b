// The window mode as a player sees it: the demo scene drawn under a virtual
// X server with Mesa's software renderer, checked in the PNG it writes.
#include <gtest/gtest.h>

#include <set>

#include "render/Png.h"
#include "support/RunGame.h"
#include "support/TempAssets.h"

using testing_support::runGame;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb at(const engine::RgbaImage& img, int x, int y) {
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 12) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
                                         << want.g << ", " << want.b << ")";
}

const std::string kDisplay = "xvfb-run -a -s '-screen 0 1280x1400x24' env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy";

}  // namespace

TEST(Screenshot, TheDemoSceneShowsItsHudSkyAndGround) {
    testing_support::TempAssets files("shot");
    const auto png = files.root() / "demo.png";
    const auto run = runGame("--scene-file '" TRUCKGAME_ASSET_DIR "/scenes/Demo.json' --screenshot '" + png.string() +
                                 "' --at 1 --data-dir '" + (files.root() / "data").string() + "'",
                             kDisplay);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    engine::RgbaImage img;
    std::string error;
    ASSERT_TRUE(engine::readPng(png, img, error)) << error;
    EXPECT_EQ(img.width, 720);
    EXPECT_EQ(img.height, 1280);

    // Not blank: a lit scene has thousands of shades.
    std::set<uint32_t> shades;
    for (size_t i = 0; i < img.pixels.size(); i += 4 * 7)
        shades.insert(img.pixels[i] << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]);
    EXPECT_GT(shades.size(), 1000u);

    // The HUD where the scene puts it (the canvas scales 1080x1920 to 720x1280).
    EXPECT_TRUE(near(at(img, 360, 15), {0xff, 0x8c, 0x1a})) << "the orange top bar";
    EXPECT_TRUE(near(at(img, 175, 1127), {0x2a, 0x9d, 0x8f})) << "the button, left of its label";
    EXPECT_TRUE(near(at(img, 175, 972), {0x3d, 0xdc, 0x84})) << "the slider's fill, left of its handle";
    EXPECT_TRUE(near(at(img, 360, 972), {0xff, 0xff, 0xff})) << "the slider's handle at the value 0.5";
    const Rgb label = at(img, 360, 1127);
    EXPECT_GT(label.r + label.g + label.b, 600) << "white letters on the button";

    // Above the houses the sky is blue, the fields by the road green.
    for (int x : {40, 680}) {
        const Rgb sky = at(img, x, 135);
        EXPECT_GT(sky.b, 180) << x;
        EXPECT_GT(sky.b, sky.r + 15) << x;
    }
    const Rgb grass = at(img, 25, 760);
    EXPECT_GT(grass.g, grass.r + 20);
    EXPECT_GT(grass.g, grass.b + 20);
}

TEST(Screenshot, AWindowOfAnotherShapeKeepsTheLayout) {
    testing_support::TempAssets files("square");
    const auto png = files.root() / "square.png";
    const auto run = runGame("--scene-file '" TRUCKGAME_ASSET_DIR "/scenes/Demo.json' --window-size 1080x1080 --screenshot '" +
                                 png.string() + "' --at 0.5 --data-dir '" + (files.root() / "data").string() + "'",
                             kDisplay);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    engine::RgbaImage img;
    std::string error;
    ASSERT_TRUE(engine::readPng(png, img, error)) << error;
    ASSERT_EQ(img.width, 1080);
    ASSERT_EQ(img.height, 1080);
    // The canvas now scales by 0.75: the bar still spans the top, the button
    // (450 pixels wide) stays centred above the bottom edge.
    EXPECT_TRUE(near(at(img, 8, 8), {0xff, 0x8c, 0x1a})) << "the bar reaches the left edge";
    EXPECT_TRUE(near(at(img, 1071, 8), {0xff, 0x8c, 0x1a})) << "and the right edge";
    EXPECT_TRUE(near(at(img, 330, 907), {0x2a, 0x9d, 0x8f})) << "inside the button's left end";
    EXPECT_FALSE(near(at(img, 300, 907), {0x2a, 0x9d, 0x8f})) << "just left of the button";
    EXPECT_TRUE(near(at(img, 750, 907), {0x2a, 0x9d, 0x8f})) << "inside the button's right end";
}

TEST(Screenshot, WrongWindowFlagsOrNoDisplayGiveAClearError) {
    const struct {
        const char* args;
        const char* expected;
    } cases[] = {
        {"--screenshot x.png --headless", "--screenshot needs the window mode"},
        {"--at 2", "--at needs --screenshot"},
        {"--window-size 720x1280 --headless", "--window-size needs the window mode"},
        {"--window-size 720", "--window-size expects WIDTHxHEIGHT"},
        {"--window-size 10x10", "between 64 and 8192"},
        {"--screenshot x.png --at soon", "--at expects a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto run = runGame(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
    const auto noDisplay = runGame("--screenshot x.png --at 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(noDisplay.exitCode, 1);
    EXPECT_NE(noDisplay.output.find("truckgame: cannot open the window: there is no display"), std::string::npos) << noDisplay.output;
}

TEST(Screenshot, TheGarageShowsTheMoneyAndOnlyTheTrucksAlreadyBought) {
    testing_support::TempAssets files("garage");
    // Reddish pixels of the upper half: truck cabs and the first plinth, shown once bought.
    const auto redInShowroom = [&](const std::string& tag, bool firstLaunchFirst) {
        const auto data = files.root() / ("data-" + tag);
        if (firstLaunchFirst) {
            const auto launch = runGame("--headless --scene 0 --frames 5 --data-dir '" + data.string() + "'");
            EXPECT_EQ(launch.exitCode, 0) << launch.output;
        }
        const auto png = files.root() / (tag + ".png");
        const auto run = runGame("--scene 20 --screenshot '" + png.string() + "' --at 1 --data-dir '" + data.string() + "'", kDisplay);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        engine::RgbaImage img;
        std::string error;
        EXPECT_TRUE(engine::readPng(png, img, error)) << error;
        if (img.pixels.empty()) return -1;
        int yellow = 0;
        for (int y = 30; y < 100; ++y)
            for (int x = 480; x < 700; ++x) yellow += near(at(img, x, y), {0xff, 0xd4, 0x3b}, 30) ? 1 : 0;
        EXPECT_GT(yellow, 100) << tag << ": the money in its pill at the top right";
        int red = 0;
        for (int y = 100; y < 640; ++y)
            for (int x = 0; x < 720; ++x) {
                const Rgb c = at(img, x, y);
                red += (c.r > 140 && c.g < 90 && c.b < 90) ? 1 : 0;
            }
        return red;
    };
    // Without the first launch's prices every point reads 0 and opens: all trucks stand on display.
    EXPECT_GT(redInShowroom("all-open", false), 2000);
    // After the first launch each truck costs 1000: none is on display yet.
    EXPECT_LT(redInShowroom("priced", true), 50);
}

// A phone may lose its GL context: every GL object is dropped with it and made
// again. A run that does so mid-level shows the same frame as one that does not.
TEST(Screenshot, RecreatingTheContextMidRunGivesTheSameFrame) {
    testing_support::TempAssets files("context");
    const auto script = files.write("drive.txt", "0.1 down 540 1400\n");
    auto shoot = [&](const std::string& name, const std::string& extra) {
        const auto png = files.root() / (name + ".png");
        const auto run = runGame("--scene 1 --input '" + script.string() + "' --screenshot '" + png.string() + "' --at 0.6 --data-dir '" +
                                     (files.root() / name).string() + "' " + extra,
                                 kDisplay);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        engine::RgbaImage img;
        std::string error;
        EXPECT_TRUE(engine::readPng(png, img, error)) << error;
        return std::make_pair(img, run.output);
    };
    const auto [plain, plainLog] = shoot("plain", "");
    const auto [again, againLog] = shoot("again", "--recreate-context-at 0.3");
    EXPECT_NE(againLog.find("a new context"), std::string::npos) << againLog;
    ASSERT_EQ(plain.width, again.width);
    ASSERT_EQ(plain.height, again.height);
    std::set<uint32_t> shades;
    for (size_t i = 0; i < plain.pixels.size(); i += 4 * 7)
        shades.insert(plain.pixels[i] << 16 | plain.pixels[i + 1] << 8 | plain.pixels[i + 2]);
    EXPECT_GT(shades.size(), 500u) << "a drawn level, not a blank frame";
    EXPECT_TRUE(plain.pixels == again.pixels) << "the frame after the new context differs";
}
