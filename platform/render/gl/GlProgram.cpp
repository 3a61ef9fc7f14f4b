/*
 * Compiles a vertex and a fragment shader, links them into one GL program and holds its id. A
 * stage or link that fails has its GL objects deleted before the exception leaves the constructor.
 * Moving hands over the id together with the cached uniform locations, so one Program at a time is
 * responsible for deleting it.
 */
#include "render/gl/GlProgram.h"

#include <stdexcept>
#include <vector>

namespace engine::gl {
namespace {

GLuint compile(GLenum stage, const std::string& text, const char* name) {
    GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra byte keeps the buffer zero-terminated even when the driver reports a log
        // length of 0.
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader '") + name + (stage == GL_VERTEX_SHADER ? "' (vertex)" : "' (fragment)") +
                                 " does not compile: " + log.data());
    }
    return s;
}

}  // namespace

GlslTarget currentTarget() { return glIsDesktop() ? GlslTarget::Desktop330 : GlslTarget::Es300; }

Program::Program(const ShaderSource& source, GlslTarget target) {
    const GLuint vs = compile(GL_VERTEX_SHADER, withHeader(source.vertex, target), source.name);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, withHeader(source.fragment, target), source.name);
    } catch (...) {
        // At this point vs is a bare id without an owner, so it would leak if not freed here.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Deleting an attached shader only flags it; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetProgramInfoLog(id_, len, nullptr, log.data());
        // The destructor does not run for an object whose constructor throws, so the program must
        // go here.
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error(std::string("shader program '") + source.name + "' does not link: " + log.data());
    }
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

Program::Program(Program&& o) noexcept : id_(o.id_), uniforms_(std::move(o.uniforms_)) { o.id_ = 0; }

Program& Program::operator=(Program&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        uniforms_ = std::move(o.uniforms_);
        o.id_ = 0;
    }
    return *this;
}

GLint Program::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, name);
    // A location of -1 for an unknown uniform is cached too; glUniform calls ignore it.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace engine::gl
