// Every shader compiles both as desktop GLSL 3.30 and as GLSL ES 3.00 (the
// Android target), checked by the reference compiler with no GL context.
#include <gtest/gtest.h>

#include <fstream>

#include "render/gl/Shaders.h"
#include "support/RunGame.h"
#include "support/TempAssets.h"

using namespace engine::gl;

TEST(Shaders, CompileForDesktopAndForGles) {
    testing_support::TempAssets files("shaders");
    for (const auto& s : shaderSources()) {
        for (auto target : {GlslTarget::Desktop330, GlslTarget::Es300}) {
            const std::string tag = std::string(s.name) + (target == GlslTarget::Es300 ? "-es" : "-gl");
            for (const auto& [stage, body] : {std::pair{"vert", s.vertex}, std::pair{"frag", s.fragment}}) {
                const auto file = files.write(tag + "." + stage, withHeader(body, target));
                const auto run = testing_support::runCommand("glslangValidator '" + file.string() + "'");
                EXPECT_EQ(run.exitCode, 0) << tag << "." << stage << ":\n" << run.output;
            }
        }
    }
}
