/*
 * Holds the GLSL bodies of the renderer's programs and the table that pairs them by name. The
 * bodies carry no version line, so one text serves desktop GL and GL ES once withHeader has put
 * the dialect's header in front. Attribute locations and uniform names here must agree with the
 * vertex arrays and the set calls of the code that draws. A misspelt uniform raises no error
 * there, as its location is simply -1.
 */
#include "render/gl/Shaders.h"

namespace engine::gl {
namespace {

// Instanced primitives: the model matrix and the colour come per instance.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aParams;  // x: unlit, y: decal shape (0 mesh, 1 rectangle, 2 ellipse)
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vParams;
out vec4 vLightPos;
out vec2 vUv;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(transpose(inverse(mat3(model))) * aNormal);
    vColor = aColor;
    vParams = aParams;
    vLightPos = uLightViewProj * world;
    vUv = aPosition.xy + 0.5;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vParams;
in vec4 vLightPos;
in vec2 vUv;
uniform vec3 uLightDir;     // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uShadowOn;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float shadowFactor(vec3 n) {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - clamp(dot(n, uLightDir), 0.0, 1.0));
    float s = 0.0;
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z - bias));
    return s * 0.25;
}

void main() {
    vec4 base = vColor;
    if (vParams.y > 1.5) {
        vec2 d = vUv * 2.0 - 1.0;
        float r = dot(d, d);
        if (r > 1.0) discard;
        base.a *= smoothstep(1.0, 0.8, r);
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 lit;
    if (vParams.x > 0.5) {
        lit = base.rgb;
    } else {
        float sun = max(dot(n, uLightDir), 0.0) * shadowFactor(n);
        // Sky light from above, a little bounce from below.
        vec3 ambient = mix(uAmbient * 0.7, uAmbient * 0.35 + uSkyColor * 0.25, n.y * 0.5 + 0.5);
        lit = base.rgb * (ambient + uLightColor * sun);
    }
    float dist = length(vWorld - uCameraPos);
    float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), base.a);
}
)";

// Uses the same instance slots as the lit shader, so the same vertex arrays serve both passes.
// Locations 1, 6 and 7 are simply not read.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProj * model * vec4(aPosition, 1.0);
}
)";

// The colour goes nowhere, as the shadow framebuffer has its draw buffer set to none; the depth
// written by the rasterizer is the result.
const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A triangle covering the screen; the view direction picks the sky colour.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel at the near and the far plane; the difference of the two points is the view
// direction, independent of the camera's position. Below the horizon the fog colour is used, so
// that distant fogged ground merges with it. Above, the gradient takes over as dir.y rises from 0
// to 0.125: at 0.0625 the mix is half fog, half sky.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = dir.y;
    vec3 sky = mix(uSkyHorizon, uSkyTop, pow(clamp(up, 0.0, 1.0), 0.6));
    fragColor = vec4(up < 0.0 ? uFogColor : mix(uFogColor, sky, clamp(up * 8.0, 0.0, 1.0)), 1.0);
}
)";

// Particles: camera-facing quads; per instance centre, size and colour.
const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = aCenterSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aCenterSize.w;
    vCorner = aCorner * 2.0;
    vColor = aColor;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// vCorner runs from -1 to 1 across the quad, so discarding r above 1 leaves a disc. The fog
// formula matches the lit shader's, which keeps particles and ground equally hazy at the same
// distance.
const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float dist = length(vWorld - uCameraPos);
    float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * smoothstep(1.0, 0.6, r));
}
)";

// A text quad: in the world facing the camera, or on the screen. The
// texture holds the glyphs in red and their outline in green.
const char* kTextVertex = R"(
layout(location = 0) in vec2 aCorner;   // 0 … 1
uniform mat4 uViewProj;
uniform vec3 uOrigin;                    // bottom-left corner
uniform vec3 uAxisX;
uniform vec3 uAxisY;
out vec2 vUv;
void main() {
    vUv = vec2(aCorner.x, 1.0 - aCorner.y);
    gl_Position = uViewProj * vec4(uOrigin + uAxisX * aCorner.x + uAxisY * aCorner.y, 1.0);
}
)";

// Lays the fill over the outline and divides by the combined alpha, because the colour is written
// unpremultiplied. With a fill of 0.5 over a full outline, a is 1 and the colour is an even mix of
// both. The discard also keeps a zero alpha out of the division.
const char* kTextFragment = R"(
in vec2 vUv;
uniform sampler2D uGlyphs;
uniform vec4 uColor;
uniform vec4 uOutline;
out vec4 fragColor;
void main() {
    vec2 g = texture(uGlyphs, vUv).rg;
    float fill = g.r * uColor.a;
    float line = g.g * uOutline.a;
    float a = fill + line * (1.0 - fill);
    if (a <= 0.0) discard;
    vec3 rgb = (uColor.rgb * fill + uOutline.rgb * line * (1.0 - fill)) / a;
    fragColor = vec4(rgb, a);
}
)";

// Interface rectangles in screen pixels, with rounded corners.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aCorner;   // 0 … 1
uniform mat4 uViewProj;
uniform vec3 uOrigin;
uniform vec3 uAxisX;
uniform vec3 uAxisY;
out vec2 vLocal;
void main() {
    vLocal = aCorner;
    gl_Position = uViewProj * vec4(uOrigin + uAxisX * aCorner.x + uAxisY * aCorner.y, 1.0);
}
)";

// d is the signed distance in pixels to the rounded outline, negative inside, and the clamp turns
// it into an edge one pixel wide. For a size of 100 by 40 and a radius of 10, the middle of the
// left edge gives q = (10, -10), d = 0 and an alpha of 0.5. The outermost corner gives q = (10,
// 10) and d of about 4.1, so it is discarded.
const char* kUiFragment = R"(
in vec2 vLocal;
uniform vec2 uSize;      // pixels
uniform float uRadius;   // pixels
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec2 p = vLocal * uSize;
    vec2 q = abs(p - uSize * 0.5) - (uSize * 0.5 - vec2(uRadius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
    float a = clamp(0.5 - d, 0.0, 1.0);
    if (a <= 0.0) discard;
    fragColor = vec4(uColor.rgb, uColor.a * a);
}
)";

}  // namespace

// The names are the keys by which the renderer finds its sources, so renaming an entry means
// changing the renderer's list too. The table is built on the first call and lives until the
// program ends, so references into it stay valid.
const std::vector<ShaderSource>& shaderSources() {
    static const std::vector<ShaderSource> all = {
        {"lit", kLitVertex, kLitFragment},
        {"shadow", kShadowVertex, kShadowFragment},
        {"sky", kSkyVertex, kSkyFragment},
        {"particle", kParticleVertex, kParticleFragment},
        {"text", kTextVertex, kTextFragment},
        {"ui", kUiVertex, kUiFragment},
    };
    return all;
}

// The version directive must come before anything else in a shader, which is why the header goes
// in front of the body. GL ES gives fragment shaders no default precision for float, nor for
// sampler2DShadow, so both are declared there; desktop GLSL needs neither.
std::string withHeader(const char* body, GlslTarget target) {
    const char* header = target == GlslTarget::Desktop330
                             ? "#version 330 core\n"
                             : "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
    return std::string(header) + body;
}

}  // namespace engine::gl
