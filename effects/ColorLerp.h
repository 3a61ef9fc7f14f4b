#pragma once
// Steps an object's colour through a ramp of colours: forward while heating,
// backward while cooling, easing the renderer's colour towards the current
// entry. The trailer variant cools at its own rate.
#include <vector>

#include "engine.h"
#include "render/MeshRenderer.h"

namespace game {

class ColorLerp : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    std::vector<engine::Color> _colors;
    int _index = 0;
    float _changer = 0;
    float _lerpTimeStatic = 0;
    float _lerpTime = 0;
    bool isHeat = false;
    bool isCool = false;

    void start() override;
    void update() override;

    template <class C>
    static void rampFields(engine::FieldList<C>& f) {
        f("_meshRenderer", static_cast<engine::Ref<engine::MeshRenderer> C::*>(&ColorLerp::_meshRenderer))(
            "_colors", static_cast<std::vector<engine::Color> C::*>(&ColorLerp::_colors))(
            "_index", static_cast<int C::*>(&ColorLerp::_index))("_changer", static_cast<float C::*>(&ColorLerp::_changer))(
            "_lerpTimeStatic", static_cast<float C::*>(&ColorLerp::_lerpTimeStatic))(
            "_lerpTime", static_cast<float C::*>(&ColorLerp::_lerpTime))("isHeat", static_cast<bool C::*>(&ColorLerp::isHeat))(
            "isCool", static_cast<bool C::*>(&ColorLerp::isCool));
    }
    static void fields(engine::FieldList<ColorLerp>& f) { rampFields(f); }

protected:
    virtual float coolingRate() const { return _lerpTime; }

private:
    // Eases the colour and the progress towards the current entry; true once the progress passes 0.9.
    bool ease(float k);
};

class ColorLerpTrailer : public ColorLerp {
public:
    static void fields(engine::FieldList<ColorLerpTrailer>& f) { rampFields(f); }

protected:
    float coolingRate() const override { return _lerpTimeStatic; }
};

}  // namespace game
