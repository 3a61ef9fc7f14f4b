/*
 * Gives graphics their rectangle and reads text alignment from JSON.
 */
#include "ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rect() const { return getComponent<RectTransform>(); }

void Graphic::awake() {
    if (!rect()) gameObject().addComponent<RectTransform>();
}

// Only the three lower-case names are accepted; anything else throws and leaves `out` as it was.
void fieldcodec::Codec<TextAlign>::read(const nlohmann::json& j, TextAlign& out, FieldContext&) {
    const std::string s = j.is_string() ? j.get<std::string>() : "";
    if (s == "left") out = TextAlign::Left;
    else if (s == "center") out = TextAlign::Center;
    else if (s == "right") out = TextAlign::Right;
    else throw FieldError("expected \"left\", \"center\" or \"right\", got " + describe(j));
}

}  // namespace engine
