#pragma once
// Drawn user-interface elements. Every graphic can be a ray-cast target: the
// pointer tests and event dispatch find the elements under a screen point
// through them (see EventSystem.h).
#include <string>

#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }
    // A button or slider tints its graphic while pressed or disabled.
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }
    Color drawColor() const { return color_ * tint_; }

    RectTransform* rect() const;
    // A graphic always has a rectangle: one is added if the object has none.
    void awake() override;

protected:
    template <class C>
    static void graphicFields(FieldList<C>& f) {
        f("color", static_cast<Color C::*>(&Graphic::color_))("raycastTarget", static_cast<bool C::*>(&Graphic::raycastTarget_));
    }

    Color color_{1, 1, 1, 1};
    bool raycastTarget_ = true;
    Color tint_{1, 1, 1, 1};
};

// A filled rectangle, optionally with rounded corners (a radius of half the
// shorter side makes a circle or a pill).
class Image : public Graphic {
public:
    float cornerRadius = 0;  // canvas units
    static void fields(FieldList<Image>& f) {
        graphicFields(f);
        f("cornerRadius", &Image::cornerRadius);
    }
};

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

namespace fieldcodec {
// Written as "left", "center" or "right".
template <>
struct Codec<TextAlign> {
    static constexpr const char* name = "alignment";
    static void read(const nlohmann::json& j, TextAlign& out, FieldContext& ctx);
};
}  // namespace fieldcodec

// A text in the game's font (DejaVu Sans Bold), vertically centred in its
// rectangle and shrunk to fit it if it is too long.
class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    float fontSize = 48;  // canvas units (reference pixels)
    TextAlign alignment = TextAlign::Center;
    // Text outline for readability over the 3D scene; alpha 0 draws none.
    Color outlineColor{0, 0, 0, 0};

    static void fields(FieldList<Text>& f) {
        graphicFields(f);
        f("text", &Text::text_)("fontSize", &Text::fontSize)("alignment", &Text::alignment)(
            "outlineColor", &Text::outlineColor);
    }

private:
    std::string text_;
};

}  // namespace engine
