/*
 * Tells GL where the fields of each vertex struct lie in a buffer, and packs colours into four
 * bytes. The layout functions write into the vertex array bound at the call and read from the
 * array buffer bound then, so both must be bound first. Instance attributes are split in two
 * steps: enabling them is needed once per vertex array, while pointing them can be repeated for
 * another buffer or offset.
 */
#include "engine/gl/vertex_layout.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_draw_list.h"

namespace engine {

namespace {

// GL takes the byte offset into the bound buffer through a pointer parameter; the result is not an
// address to read from.
const void* at(std::size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

/// One interleaved attribute of the bound array buffer, switched on.
void attribute(GLuint index, GLint count, GLenum type, GLboolean normalized, GLsizei stride,
               std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, type, normalized, stride, at(offset));
}

}  // namespace

// Clamping keeps each channel within its 8 bits, so it cannot spill into the next one. (1, 0.5, 0,
// 1) becomes the bytes 255, 128, 0, 255 and so 0xff0080ff.
std::uint32_t packColor(const Color& color) {
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const float c = std::clamp(color[i], 0.0f, 1.0f);
        out |= static_cast<std::uint32_t>(std::lround(c * 255.0f)) << (8 * i);
    }
    return out;
}

void setMeshVertexLayout() {
    constexpr GLsizei stride = sizeof(MeshVertex);
    attribute(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, offsetof(MeshVertex, position));
    attribute(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride, offsetof(MeshVertex, normal));
    attribute(kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride, offsetof(MeshVertex, uv));
    // Normalized, so the bytes 0..255 reach the shader as 0..1.
    attribute(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offsetof(MeshVertex, color));
}

void setSpriteVertexLayout() {
    constexpr GLsizei stride = sizeof(SpriteVertex);
    attribute(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, offsetof(SpriteVertex, position));
    attribute(kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride, offsetof(SpriteVertex, uv));
    attribute(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride, offsetof(SpriteVertex, color));
}

void setUiVertexLayout() {
    constexpr GLsizei stride = sizeof(UiVertex);
    // Two components: the shader's z reads 0.
    attribute(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride, offsetof(UiVertex, position));
    attribute(kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride, offsetof(UiVertex, uv));
    attribute(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride, offsetof(UiVertex, color));
}

void enableInstanceAttributes() {
    // A matrix attribute takes four locations in a row, one per column, and each needs its own
    // divisor.
    for (unsigned i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kInstanceModelAttribute + i);
        glVertexAttribDivisor(kInstanceModelAttribute + i, 1);
    }
    glEnableVertexAttribArray(kInstanceColorAttribute);
    glVertexAttribDivisor(kInstanceColorAttribute, 1);
}

void pointInstanceAttributes(unsigned instanceBuffer, std::size_t byteOffset) {
    constexpr GLsizei stride = sizeof(InstanceData);
    // glVertexAttribPointer records the array buffer bound at that moment, so the bind has to come
    // first.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (unsigned i = 0; i < 4; ++i)
        glVertexAttribPointer(kInstanceModelAttribute + i, 4, GL_FLOAT, GL_FALSE, stride,
                              at(byteOffset + offsetof(InstanceData, model) + sizeof(Vec4) * i));
    glVertexAttribPointer(kInstanceColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          at(byteOffset + offsetof(InstanceData, color)));
}

}  // namespace engine
