/*
 * Turns GLSL text into a linked program. The constructor splices the defines into both stages,
 * compiles and links them, and keeps just the program. A failed compile or link leaves as an
 * exception carrying the driver's log, after the GL objects made so far are deleted. Later,
 * uniform() looks locations up by name and remembers them.
 */
#include "engine/gl/shader_program.h"

#include <GLES3/gl3.h>

#include <stdexcept>
#include <string>

namespace engine {

namespace {

std::string withDefines(std::string_view source, std::string_view defines) {
    // The version line must stay first.
    const std::size_t lineEnd = source.find('\n');
    // In "#version 300 es" the newline is at index 15, so 16 characters go ahead of the defines.
    // The defines must end in a newline of their own, or the next source line would join their
    // last one.
    std::string out(source.substr(0, lineEnd + 1));
    out += defines;
    out += source.substr(lineEnd + 1);
    return out;
}

GLuint compile(std::string_view programName, GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one character, so the driver gets a valid buffer even when it reports no log.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error("shader '" + std::string(programName) + "' (" +
                             (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") does not compile: " + log);
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, std::string_view vertexSource,
                             std::string_view fragmentSource, std::string_view defines) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, withDefines(vertexSource, defines));
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, withDefines(fragmentSource, defines));
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // An attached shader is only marked for deletion here; GL frees it once the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE)
        return;
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    // The destructor does not run when a constructor throws, so the program has to be deleted
    // here.
    glDeleteProgram(program_);
    throw std::runtime_error("shader '" + std::string(name) + "' does not link: " + log);
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(program_);
}

int ShaderProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    // A name the program lacks is cached too, as -1, which the glUniform calls ignore.
    if (it == uniforms_.end())
        it = uniforms_.emplace(name, glGetUniformLocation(program_, name)).first;
    return it->second;
}

}  // namespace engine
