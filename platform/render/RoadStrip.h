#pragma once
// A road along a route: the renderer draws it as flat boxes laid piece by
// piece along a SplinePath, `width` wide, optionally on a wider shoulder,
// with a line along each edge and a dashed centre line. Pieces overlap on
// the outside of bends so the surface has no gaps.
#include <vector>

#include "path/SplinePath.h"
#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

class RoadStrip : public Component {
public:
    Ref<SplinePath> route;  // none: the SplinePath on the own object
    float width = 8;
    float thickness = 0.1f;
    float height = 0;       // the road's top above the route
    float pieceLength = 2;  // along the route
    Color color{0.29f, 0.31f, 0.34f, 1};
    float shoulderWidth = 0;  // on each side, just below the road; 0: none
    Color shoulderColor{0.85f, 0.8f, 0.68f, 1};
    Color edgeColor{0.95f, 0.95f, 0.95f, 1};  // alpha 0: no edge lines
    float edgeWidth = 0.25f;
    float edgeInset = 0.4f;  // from the road's edge to the line's centre
    Color dashColor{0.95f, 0.95f, 0.95f, 1};  // alpha 0: no centre line
    float dashWidth = 0.25f;
    float dashLength = 3;
    float dashGap = 4;

    static void fields(FieldList<RoadStrip>& f);

    struct Piece {
        glm::mat4 model;  // the unit box to world
        Color color;
    };
    // Built on first use and again whenever the route's shape or a field changes.
    const std::vector<Piece>& pieces();
    // Differs whenever the pieces were built again (with pieces() called first).
    uint64_t piecesKey() const { return builtKey_; }

private:
    struct Band {
        float offset, width, top, thickness;
        Color color;
    };
    SplinePath* source() const;
    void build(const VertexPath& path);
    void lay(const VertexPath& path, const Band& band, float from, float to);
    uint64_t key(const VertexPath& path) const;

    std::vector<Piece> pieces_;
    uint64_t builtKey_ = 0;
};

}  // namespace engine
