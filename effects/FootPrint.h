#pragma once
// A decal that shrinks to nothing along its length over its lifetime, then goes.
#include "engine.h"

namespace game {

class FootPrint : public engine::Component {
public:
    float Lifetime = 2;
    float mark = 0;
    glm::vec3 OrigSize{1};

    void start() override;
    void update() override;

    static void fields(engine::FieldList<FootPrint>& f) {
        f("Lifetime", &FootPrint::Lifetime)("mark", &FootPrint::mark)("OrigSize", &FootPrint::OrigSize);
    }

private:
    bool born_ = false;
};

}  // namespace game
