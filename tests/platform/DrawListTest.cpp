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
