#pragma once
// GLSL sources of the renderer, written once for both targets: the header
// line chosen at run time makes them GLSL 3.30 core (desktop) or GLSL ES 3.00
// (Android). Plain strings, so tests can check them without a GL context.
#include <string>
#include <vector>

namespace engine::gl {

enum class GlslTarget { Desktop330, Es300 };

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// lit (meshes, ground, decals), shadow, sky, particle, billboard text, ui.
const std::vector<ShaderSource>& shaderSources();
std::string withHeader(const char* body, GlslTarget target);

}  // namespace engine::gl
