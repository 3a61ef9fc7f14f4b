// Every screen at every phone shape: the game runs in a window of that shape
// under a virtual X server, takes a screenshot and reports its interface's
// layout; no two elements of a screen overlap, every element lies on screen
// and every text is large enough to read. The world's labels too: none is cut
// by the screen's edge, and none runs off the board it is painted on.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <nlohmann/json.hpp>

#include "render/Png.h"
#include "support/RunGame.h"
#include "support/TempAssets.h"

using testing_support::runGame;

namespace {

const std::string kDisplay = "xvfb-run -a -s '-screen 0 2400x2600x24' env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy";
constexpr float kMinTextPixels = 14;  // smaller is hard to read on a phone held at arm's length

struct Box {
    float x0, y0, x1, y1;
    static Box of(const nlohmann::json& rect) { return {rect[0], rect[1], rect[2], rect[3]}; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Box merged(const Box& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    // Overlapping by more than a pixel each way; touching edges do not count.
    bool overlaps(const Box& o) const { return std::min(x1, o.x1) - std::max(x0, o.x0) > 1 && std::min(y1, o.y1) - std::max(y0, o.y0) > 1; }
};

bool draws(const nlohmann::json& e) { return e.value("image", false) || e.contains("text"); }

// What a shown element and its shown children draw, as one box.
Box drawnBounds(const nlohmann::json& e) {
    Box b{0, 0, 0, 0};
    if (!e.value("activeSelf", true)) return b;
    if (draws(e) && e.contains("rect")) b = Box::of(e["rect"]);
    for (const auto& c : e.value("children", nlohmann::json::array())) b = b.merged(drawnBounds(c));
    return b;
}

class ScreenCheck {
public:
    ScreenCheck(float width, float height) : w_(width), h_(height) {}

    // `screen` is shown as it will be once its time comes, whether active now or not.
    void check(const nlohmann::json& screen) {
        onScreen(screen);
        siblingsApart(screen);
    }

private:
    void onScreen(const nlohmann::json& e) {
        for (const auto& c : e.value("children", nlohmann::json::array())) {
            if (!c.value("activeSelf", true)) continue;
            const std::string path = c["path"];
            if (draws(c) && c.contains("rect")) {
                const Box b = Box::of(c["rect"]);
                EXPECT_TRUE(b.x0 >= -1 && b.y0 >= -1 && b.x1 <= w_ + 1 && b.y1 <= h_ + 1)
                    << path << " reaches off the screen: [" << b.x0 << ", " << b.y0 << "] to [" << b.x1 << ", " << b.y1 << "]";
            }
            if (c.contains("fontPixels")) {
                EXPECT_GE(c["fontPixels"].get<float>(), kMinTextPixels) << path << " '" << c["text"] << "' is too small";
            }
            onScreen(c);
        }
    }
    void siblingsApart(const nlohmann::json& e) {
        std::vector<std::pair<std::string, Box>> shown;
        for (const auto& c : e.value("children", nlohmann::json::array())) {
            if (!c.value("activeSelf", true)) continue;
            siblingsApart(c);
            if (c.value("backdrop", false)) continue;  // covers its parent by design
            const Box b = drawnBounds(c);
            if (!b.empty()) shown.emplace_back(c["path"], b);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.overlaps(shown[j].second)) << shown[i].first << " overlaps " << shown[j].first;
    }
    float w_, h_;
};

struct Shape {
    int width, height;
};
const Shape kShapes[] = {{1080, 1920}, {1080, 2340}, {1170, 2532}, {1536, 2048}, {1280, 720}};

nlohmann::json shoot(const testing_support::TempAssets& files, const std::string& name, const std::string& args, Shape shape) {
    const auto png = files.root() / (name + ".png");
    const auto layout = files.root() / (name + ".json");
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    const auto run = runGame(args + " --window-size " + size + " --screenshot '" + png.string() + "' --layout '" + layout.string() +
                                 "' --data-dir '" + (files.root() / ("data-" + name)).string() + "'",
                             kDisplay);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    engine::RgbaImage img;
    std::string error;
    EXPECT_TRUE(engine::readPng(png, img, error)) << error;
    EXPECT_EQ(img.width, shape.width);
    EXPECT_EQ(img.height, shape.height);
    std::ifstream in(layout);
    return nlohmann::json::parse(in, nullptr, false);
}

const nlohmann::json& canvas(const nlohmann::json& report, const std::string& name) {
    for (const auto& c : report["canvases"])
        if (c["path"] == name) return c;
    static const nlohmann::json none;
    ADD_FAILURE() << "no canvas " << name;
    return none;
}

}  // namespace

TEST(Layout, EveryLevelScreenFitsEveryPhoneShape) {
    testing_support::TempAssets files("layout-level");
    for (const Shape s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        const nlohmann::json report = shoot(files, "level", "--scene 1 --at 1", s);
        ASSERT_FALSE(report.is_discarded());
        ASSERT_EQ(report["screen"][0].get<float>(), s.width);
        const nlohmann::json& ui = canvas(report, "LevelUI");
        std::set<std::string> screens;
        for (const auto& screen : ui["children"]) {
            screens.insert(screen["path"]);
            ScreenCheck(s.width, s.height).check(screen);
        }
        for (const char* name : {"LevelUI/HomeUI", "LevelUI/Play", "LevelUI/gameOverUI", "LevelUI/finishUI", "LevelUI/finalUI"})
            EXPECT_TRUE(screens.count(name)) << name;
    }
}

TEST(Layout, TheStartScreenAndTheLogoFitEveryPhoneShape) {
    testing_support::TempAssets files("layout-start");
    for (const Shape s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        const nlohmann::json report = shoot(files, "start", "--scene 0 --at 6", s);
        ASSERT_FALSE(report.is_discarded());
        for (const char* name : {"Canvas", "tarquell"}) ScreenCheck(s.width, s.height).check(canvas(report, name));
    }
}

TEST(Layout, TheGarageScreenFitsEveryPhoneShape) {
    testing_support::TempAssets files("layout-garage");
    for (const Shape s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        const nlohmann::json report = shoot(files, "garage", "--scene 20 --at 1", s);
        ASSERT_FALSE(report.is_discarded());
        ScreenCheck(s.width, s.height).check(canvas(report, "UI"));
    }
}

namespace {

// Checks the world's labels of one frame: any that shows lies wholly on screen, and on its board.
// Counts those checked, so a moment that shows none is noticed.
struct LabelCheck {
    int shown = 0, onBoards = 0, popups = 0;
    void check(const nlohmann::json& report, const std::string& moment) {
        const float w = report["screen"][0], h = report["screen"][1];
        for (const auto& l : report["labels"]) {
            const std::string text = l["text"];
            const Box r = Box::of(l["rect"]);
            const bool inFront = l["anchor"][2].get<float>() > 0;
            if (!inFront || r.x1 <= 0 || r.x0 >= w || r.y1 <= 0 || r.y0 >= h) continue;  // not on screen at all
            ++shown;
            // Perspective leaves a pixel or two on a board's slide.
            EXPECT_TRUE(r.x0 >= -2 && r.y0 >= -2 && r.x1 <= w + 2 && r.y1 <= h + 2)
                << moment << ": '" << text << "' is cut by the screen's edge: [" << r.x0 << ", " << r.y0 << "] to [" << r.x1 << ", " << r.y1 << "]";
            if (l.contains("board")) {
                ++onBoards;
                const Box b = Box::of(l["board"]);
                EXPECT_TRUE(r.x0 >= b.x0 - 2 && r.y0 >= b.y0 - 2 && r.x1 <= b.x1 + 2 && r.y1 <= b.y1 + 2)
                    << moment << ": '" << text << "' runs off its board: [" << r.x0 << ", " << r.x1 << "] on [" << b.x0 << ", " << b.x1 << "]";
            } else if (!l.value("onBoard", false)) {
                ++popups;
            }
        }
    }
};

}  // namespace

TEST(Layout, EveryWorldLabelFitsItsBoardAndTheScreenAtEveryPhoneShape) {
    testing_support::TempAssets files("layout-labels");
    files.write("hold.txt", "0.5 down 540 1400\n");
    // The dock's board far off and near, the gates of the store and its exit, the radar's pop-up
    // after a held finger passes it, a crosswalk's warning sign, the garage's prices.
    const std::pair<const char*, std::string> moments[] = {
        {"dock far", "--scene 1 --autopilot --at 3"},  {"dock near", "--scene 1 --autopilot --at 5"},
        {"store", "--scene 1 --autopilot --at 19"},    {"exit", "--scene 1 --autopilot --at 37"},
        {"radar", "--scene 1 --input '" + (files.root() / "hold.txt").string() + "' --at 10.7"},
        {"warning", "--scene 2 --autopilot --at 15"},  {"garage", "--scene 20 --at 1"},
    };
    for (const Shape s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        LabelCheck labels;
        for (const auto& [moment, args] : moments) {
            const nlohmann::json report = shoot(files, "labels", args, s);
            ASSERT_FALSE(report.is_discarded()) << moment;
            labels.check(report, moment);
        }
        EXPECT_GT(labels.onBoards, 10) << "boards were looked at";
        EXPECT_GT(labels.popups, 0) << "pop-ups were looked at";
    }
}

TEST(Layout, TheLayoutReportGoesWithAScreenshot) {
    const auto run = runGame("--scene 1 --layout layout.json");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--layout needs --screenshot"), std::string::npos) << run.output;
}
