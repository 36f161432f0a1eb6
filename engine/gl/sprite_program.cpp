/*
 * Draws unlit textured triangles from geometry that is rebuilt as it changes. SpriteProgram holds
 * the shader and its uniforms, while StreamGeometry holds a vertex array with its two buffers. A
 * draw puts the program in use, sets its uniforms, calls upload() and then drawRange() for one or
 * more runs of indices that share a texture and state.
 */
#include "engine/gl/sprite_program.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/gl/shader_sources.h"
#include "engine/gl/vertex_layout.h"

namespace engine {

SpriteProgram::SpriteProgram() : program_("Sprite", spriteVertexSource(), spriteFragmentSource()) {
    viewProj_ = program_.uniform("u_viewProj");
    tint_ = program_.uniform("u_tint");
    coverage_ = program_.uniform("u_coverage");
    // glUniform calls act on the program in use, so it is bound for these defaults. The sampler
    // stays on texture unit 0.
    glUseProgram(program_.id());
    glUniform1i(program_.uniform("u_mainTex"), 0);
    glUniform4f(tint_, 1.0f, 1.0f, 1.0f, 1.0f);
    // Matches coverageSet_, which starts false; if the two differed, the first setCoverage(false)
    // would be skipped wrongly.
    glUniform1i(coverage_, 0);
    glUseProgram(0);
}

void SpriteProgram::setViewProj(const Mat4& viewProj) const {
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
}

void SpriteProgram::setTint(const Color& tint) const {
    glUniform4fv(tint_, 1, glm::value_ptr(tint));
}

void SpriteProgram::setCoverage(bool coverage) {
    // Uniforms stay with the program, so a batch of texts sets it once.
    if (coverage == coverageSet_)
        return;
    // The program must be in use, or the remembered value would no longer match the one in GL.
    glUniform1i(coverage_, coverage ? 1 : 0);
    coverageSet_ = coverage;
}

StreamGeometry::StreamGeometry(bool uiVertices) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The index buffer binding is stored in the vertex array, so it must be made while that is
    // bound; upload() relies on it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    if (uiVertices)
        setUiVertexLayout();
    else
        setSpriteVertexLayout();
    // Unbound so that later index buffer bindings elsewhere do not change this vertex array.
    glBindVertexArray(0);
}

StreamGeometry::~StreamGeometry() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

void StreamGeometry::upload(const void* vertices, std::size_t vertexBytes,
                            const std::uint32_t* indices, std::size_t indexCount) {
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Fresh storage on each upload lets draws already queued keep reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)), indices,
                 GL_STREAM_DRAW);
}

void StreamGeometry::drawRange(std::size_t first, std::size_t count) const {
    // The offset is in bytes: starting at index 6 means byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
}

}  // namespace engine
