// What a frame would draw, gathered without GL from a scene file: the draw
// list has exactly the visible meshes, shadow casters, decals, labels and
// interface elements of the scene, in drawing order, with their colours.
#include <gtest/gtest.h>

#include "render/DrawList.h"
#include "support/PresentRuntime.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

const char* kScene = R"({"objects": [
  {"name": "Env", "components": [{"type": "Environment", "fogColor": "#102030", "groundColor": "#00ff00"}]},
  {"name": "Sun", "rotation": [50, 0, 0], "components": [{"type": "DirectionalLight", "shadows": true, "shadowDistance": 40}]},
  {"name": "Cam", "tag": "MainCamera", "position": [0, 2, -10], "components": [{"type": "Camera", "fieldOfView": 50}]},
  {"name": "Crate", "position": [1, 0, 0], "components": [{"type": "MeshRenderer", "shape": "box", "color": "#ff0000"}]},
  {"name": "Ball", "components": [{"type": "MeshRenderer", "shape": "sphere", "color": "#0000ff", "castShadows": false}]},
  {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer", "shape": "box"}]},
  {"name": "Mark", "components": [{"type": "Decal", "round": true}]},
  {"name": "Sign", "position": [0, 3, 0], "components": [{"type": "TextLabel3D", "text": "50", "fontSize": 2}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100], "anchoredPosition": [10, 20]},
      {"type": "Image", "color": "#ffffff", "cornerRadius": 30}], "children": [
      {"name": "Caption", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "GO", "fontSize": 40, "alignment": "left"}]}]},
    {"name": "Closed", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}
]})";

TEST(DrawList, AKnownSceneGathersWhatItShows) {
    testing_support::TempAssets assets("drawlist");
    const auto file = assets.write("scenes/Known.json", kScene);
    testing_support::PresentRuntime p({}, assets.root());
    p.input().setScreenSize({1080, 1920});
    ASSERT_TRUE(p.runtime().scenes().loadSceneFile(file)) << p.runtime().scenes().lastError();
    p.runtime().scenes().activatePending();
    p.rt().frames(1);

    DrawList list;
    gatherDrawList(*p.runtime().activeScene(), list);

    ASSERT_TRUE(list.hasCamera);
    EXPECT_FLOAT_EQ(list.fieldOfView, 50);
    EXPECT_TRUE(list.shadows);
    EXPECT_FLOAT_EQ(list.shadowDistance, 40);
    EXPECT_EQ(list.env.fogColor, Color(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1));

    const auto& boxes = list.meshes[static_cast<size_t>(PrimitiveShape::Box)];
    ASSERT_EQ(boxes.size(), 1u) << "the inactive box is not drawn";
    EXPECT_EQ(boxes[0].color, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(boxes[0].model[3].x, 1) << "at the crate's place";
    EXPECT_EQ(list.meshes[static_cast<size_t>(PrimitiveShape::Sphere)].size(), 1u);
    EXPECT_EQ(list.casters[static_cast<size_t>(PrimitiveShape::Box)].size(), 1u);
    EXPECT_TRUE(list.casters[static_cast<size_t>(PrimitiveShape::Sphere)].empty()) << "the ball casts no shadow";
    const auto& planes = list.meshes[static_cast<size_t>(PrimitiveShape::Plane)];
    ASSERT_EQ(planes.size(), 1u) << "the endless ground";
    EXPECT_EQ(planes[0].color, Color(0, 1, 0, 1));
    EXPECT_EQ(list.meshRenderers, 2);

    ASSERT_EQ(list.decals.size(), 1u);
    EXPECT_FLOAT_EQ(list.decals[0].params.y, 2) << "round";
    ASSERT_EQ(list.labels.size(), 1u);
    EXPECT_EQ(*list.labels[0].text, "50");
    EXPECT_FLOAT_EQ(list.labels[0].position.y, 3);

    ASSERT_EQ(list.ui.size(), 2u) << "the closed element is not drawn";
    const DrawUiElement& panel = list.ui[0];
    EXPECT_EQ(panel.kind, DrawUiElement::Kind::Image);
    // The screen has the reference size, so canvas units are pixels.
    EXPECT_NEAR(panel.origin.x, 10, 1e-3);
    EXPECT_NEAR(panel.origin.y, 20, 1e-3);
    EXPECT_NEAR(glm::length(panel.axisX), 200, 1e-3);
    EXPECT_NEAR(panel.cornerRadius, 30, 1e-3);
    const DrawUiElement& caption = list.ui[1];
    EXPECT_EQ(caption.kind, DrawUiElement::Kind::Text) << "children draw after, over their parent";
    EXPECT_EQ(*caption.text, "GO");
    EXPECT_EQ(caption.fontPixels, 40);
    EXPECT_EQ(caption.align, TextAlign::Left);

    // A second gather of the same frame gives the same list, not a longer one.
    gatherDrawList(*p.runtime().activeScene(), list);
    EXPECT_EQ(list.meshes[static_cast<size_t>(PrimitiveShape::Box)].size(), 1u);
    EXPECT_EQ(list.ui.size(), 2u);
}

}  // namespace

namespace {

// A camera at the origin looking along +z with a 60-degree view, and a board 10 units wide and
// 2 high facing it, 20 units away; its label's text measures `textPixels` at 100 pixels a line
// (1 world unit), so 1,000 pixels of text are 10 units of world.
const char* kBoardScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Board", "position": [BOARD_X, 0, 20], "components": [{"type": "MeshRenderer", "size": [10, 2, 0.2]}]},
  {"name": "Words", "position": [BOARD_X, 0, 19.8], "components": [{"type": "TextLabel3D", "text": "STOP", "fontSize": 1,
    "faceCamera": false, "board": "/Board"}]},
  {"name": "Pop", "position": [POP_X, 5, 20], "components": [{"type": "TextLabel3D", "text": "$500", "fontSize": 1}]}
]})";

class Labels : public ::testing::Test {
protected:
    // Lays out the scene with the board at x = `boardX` and the pop-up at x = `popX`.
    void lay(float boardX, float popX) {
        std::string scene = kBoardScene;
        scene.replace(scene.find("BOARD_X"), 7, std::to_string(boardX));
        scene.replace(scene.find("BOARD_X"), 7, std::to_string(boardX));
        scene.replace(scene.find("POP_X"), 5, std::to_string(popX));
        const auto file = assets.write("scenes/Board.json", scene);
        p = std::make_unique<testing_support::PresentRuntime>(std::function<void(ComponentRegistry&)>{}, assets.root());
        p->input().setScreenSize(kScreen);
        ASSERT_TRUE(p->runtime().scenes().loadSceneFile(file)) << p->runtime().scenes().lastError();
        p->runtime().scenes().activatePending();
        p->rt().frames(1);
        list.clear();
        gatherDrawList(*p->runtime().activeScene(), list);
        ASSERT_EQ(list.labels.size(), 2u);
    }
    PlacedLabel place(size_t i, float textPixels) { return placeLabel(list.labels[i], {textPixels, 100}, 100, list, kScreen); }
    static bool within(const glm::vec4& r, const glm::vec4& box, float slack = 0.5f) {
        return r.x >= box.x - slack && r.y >= box.y - slack && r.z <= box.z + slack && r.w <= box.w + slack;
    }

    static constexpr glm::vec2 kScreen{1080, 1920};
    testing_support::TempAssets assets{"labels"};
    std::unique_ptr<testing_support::PresentRuntime> p;
    DrawList list;
};

}  // namespace

TEST_F(Labels, AWordOnABoardShrinksToTheBoardLessItsMarginAndAShortOneKeepsItsSize) {
    lay(0, 0);
    ASSERT_TRUE(list.labels[0].onBoard);
    const PlacedLabel longWord = place(0, 2000);  // 20 units of text on a 10-unit board
    EXPECT_NEAR(glm::length(longWord.axisX), 9, 1e-3f) << "the board less a tenth";
    EXPECT_TRUE(longWord.boardInFront);
    EXPECT_TRUE(within(longWord.rect, longWord.boardRect));
    const PlacedLabel shortWord = place(0, 400);
    EXPECT_NEAR(glm::length(shortWord.axisX), 4, 1e-3f);
    EXPECT_NEAR((shortWord.rect.x + shortWord.rect.z) / 2, kScreen.x / 2, 1) << "at its anchor, the screen's middle";
}

TEST_F(Labels, AWordOnABoardAtTheScreensEdgeSlidesOntoThePartThatShowsAndNeverIsCut) {
    // The screen shows x up to about 6.5 at this depth: the board's left half is on screen.
    lay(8, 0);
    const PlacedLabel placed = place(0, 250);
    ASSERT_GT(placed.anchor.x, kScreen.x) << "its anchor is off the right edge";
    EXPECT_NEAR(glm::length(placed.axisX), 2.5f, 1e-3f) << "room enough: it keeps its size";
    EXPECT_TRUE(within(placed.rect, {0, 0, kScreen.x, kScreen.y})) << placed.rect.x << " to " << placed.rect.z;
    EXPECT_TRUE(within(placed.rect, placed.boardRect));
    // A word wider than the part on screen shrinks to it.
    const PlacedLabel wide = place(0, 800);
    EXPECT_LT(glm::length(wide.axisX), 8);
    EXPECT_TRUE(within(wide.rect, {0, 0, kScreen.x, kScreen.y})) << wide.rect.x << " to " << wide.rect.z;
    // A board all but gone shows no text rather than a cut one.
    lay(11.4f, 0);  // a tenth of a unit of it on screen
    const PlacedLabel sliver = place(0, 800);
    EXPECT_EQ(sliver.rect.x, sliver.rect.z);
}

TEST_F(Labels, APopUpThatWouldShowInPartSlidesInsideTheScreen) {
    lay(0, 7.2f);  // its anchor just off the right edge, a word two units wide reaching back on
    const PlacedLabel placed = place(1, 200);
    ASSERT_FALSE(list.labels[1].onBoard);
    EXPECT_TRUE(within(placed.rect, {0, 0, kScreen.x, kScreen.y}, 1)) << placed.rect.x << " to " << placed.rect.z;
    EXPECT_GT(placed.rect.z, kScreen.x - 2) << "against the edge it would have crossed";
    lay(0, 30);  // wholly off screen: left where it is
    const PlacedLabel gone = place(1, 200);
    EXPECT_GT(gone.rect.x, kScreen.x);
}
