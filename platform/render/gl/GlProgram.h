#pragma once
// A linked GL program with its uniforms looked up by name (cached).
#include "compat/Gl.h"
#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

#include "render/gl/Shaders.h"

namespace engine::gl {

class Program {
public:
    Program() = default;
    // Throws std::runtime_error with the compiler's log when a stage fails.
    Program(const ShaderSource& source, GlslTarget target);
    ~Program();
    Program(Program&& o) noexcept;
    Program& operator=(Program&& o) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool built() const { return id_ != 0; }
    void use() const { glUseProgram(id_); }
    // After the context was lost: the program is gone with it, nothing to delete.
    void forget() { id_ = 0; }
    GLint uniform(const char* name);
    void set(const char* name, float v) { glUniform1f(uniform(name), v); }
    void set(const char* name, int v) { glUniform1i(uniform(name), v); }
    void set(const char* name, glm::vec2 v) { glUniform2f(uniform(name), v.x, v.y); }
    void set(const char* name, glm::vec3 v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, glm::vec4 v) { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, &m[0][0]); }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

// The dialect of the current context.
GlslTarget currentTarget();

}  // namespace engine::gl
